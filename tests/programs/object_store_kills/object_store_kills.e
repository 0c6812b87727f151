-- Chains of cells in an object file, replaced by runs that run.sh kills or limits: "store"
-- makes the file (key 1 a chain of 10 cells of version 0, key 2 a chain of 100,000, key 3 one
-- of 500 cells of version 7); "replace same v" and "replace grow v" put version v of the long
-- chain under key 2, of the same length or of 100,000 + v cells; "remove" removes key 2;
-- "versions" prints each key's version, "none" for a key without a chain, or "mixed" for a
-- chain whose cells or length do not agree.

class OBJECT_STORE_KILLS

creation
	make

feature

	io: BASIC_IO

	fs: FILE_SYSTEM

	file: FILE [CELL]

	path: STRING is "chains.obj"

	long: INTEGER is 100000

	make is
		local
			env: ENVIRONMENT
			f: FORMAT
			mode, v: INTEGER
		do
			!!io
			!!fs.make
			!!env
			!!f
			if env.argument (1).is_equal ("store") then
				fs.add_file (path, "rw.rw.rw")
				connect
				file.put (chain (0, 10), 1)
				file.put (chain (0, long), 2)
				file.put (chain (7, 500), 3)
				file.close
			elseif env.argument (1).is_equal ("replace") then
				v := f.s2i (env.argument (3))
				connect
				if env.argument (2).is_equal ("same") then
					file.put (chain (v, long), 2)
				else
					file.put (chain (v, long + v), 2)
				end
				file.close
			elseif env.argument (1).is_equal ("remove") then
				connect
				file.put (Void, 2)
				file.close
			else
				connect
				show (1, 10, 10)
				show (2, long, long + 1000000)
				show (3, 500, 500)
				io.new_line
				file.close
			end
		end

	connect is
		do
			!!file
			file.connect_to (fs.open (path, "rw", false))
		end

	chain (v, n: INTEGER): CELL is
			-- n cells of version v.
		local
			i: INTEGER
			c: CELL
		do
			from
				i := 1
			until
				i > n
			loop
				!!c.make (v, Result)
				Result := c
				i := i + 1
			end
		end

	show (key, shortest, longest: INTEGER) is
			-- The version of the chain under key: all its cells have it, and its length is
			-- shortest, or long + its version when shortest < longest; else "mixed".
		local
			c: CELL
			n, v: INTEGER
			good: BOOLEAN
		do
			c := file.item (key)
			good := c /= Void
			if good then
				v := c.version
			end
			from
			until
				not good or c = Void
			loop
				good := c.version = v
				n := n + 1
				c := c.next
			end
			good := good and (n = shortest or (shortest < longest and n = long + v))
			io.put_integer (key)
			io.put_string (": ")
			if n = 0 then
				io.put_string ("none")
			elseif good then
				io.put_integer (v)
			else
				io.put_string ("mixed")
			end
			io.put_string (" ")
		end

end -- class OBJECT_STORE_KILLS
