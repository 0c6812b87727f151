-- The object store of the library: graphs with shared references and cycles stored under keys
-- of an object file and retrieved as fresh copies, in the same run and after reconnecting;
-- Void removes a key; many keys; a graph larger than one staging buffer.

class OBJECT_STORE

creation
	make

feature

	io: BASIC_IO

	fs: FILE_SYSTEM

	file: FILE [GRAPH]

	path: STRING is "graphs.obj"

	make is
		local
			small, large, back: GRAPH
			i: INTEGER
		do
			!!io
			!!fs.make
			fs.add_file (path, "rw.rw.rw")
			connect
			show ("count of a new file", file.count)
			!!small.make (5)
			!!large.make (6000)
			file.put (small, 1)
			file.put (large, 3)
			show ("count", file.count)
			back := file.item (1)
			check_graph ("small", small, back)
			show_boolean ("distinct", back /= small and back.ring /= small.ring)
			show_boolean ("key 2 is void", file.item (2) = Void)
			check_graph ("large", large, file.item (3))
			file.close
			connect
			check_graph ("small after reconnection", small, file.item (1))
			check_graph ("large after reconnection", large, file.item (3))
			file.put (Void, 1)
			show_boolean ("key 1 removed", file.item (1) = Void)
			show ("count after removal", file.count)
			from
				i := 10
			until
				i > 100
			loop
				!!small.make (i \\ 7 + 1)
				file.put (small, i)
				i := i + 1
			end
			show ("count after many keys", file.count)
			check_graph ("key 50", graph_of_key (50), file.item (50))
			check_graph ("key 100", graph_of_key (100), file.item (100))
			check_graph ("key 3 still", large, file.item (3))
			file.close
			fs.remove_file (path)
		end

	connect is
		do
			!!file
			file.connect_to (fs.open (path, "rw", false))
		end

	graph_of_key (k: INTEGER): GRAPH is
		do
			!!Result.make (k \\ 7 + 1)
		end

	check_graph (what: STRING; expected, actual: GRAPH) is
			-- Print what with ok when actual has expected's shape, values and sharing.
		local
			i, n: INTEGER
			good: BOOLEAN
			node: NODE
		do
			n := expected.nodes.count
			good := actual /= Void and then actual.nodes.count = n
				and then actual.nodes.lower = 1 and then actual.numbers.count = n
			from
				i := 1
			until
				not good or i > n
			loop
				node := actual.nodes.item (i)
				good := node.value = i * i and node.name.is_equal (expected.nodes.item (i).name)
					and node.other = actual.nodes.item (i // 2 + 1)
					and actual.numbers.item (i - 1) = i * 3
				if i < n then
					good := good and node.next = actual.nodes.item (i + 1)
				else
					good := good and node.next = actual.ring
				end
				i := i + 1
			end
			good := good and then actual.ring = actual.nodes.item (1)
				and then actual.self.next = actual.self and then actual.self.value = -1
				and then actual.self.name.is_equal ("self")
				and then actual.labels.lower = -1 and then actual.labels.count = 3
				and then actual.labels.item (-1).is_equal ("minus one")
				and then actual.labels.item (0) = Void
				and then actual.labels.item (1) = actual.nodes.item (n).name
			io.put_string (what)
			if good then
				io.put_string (": ok%N")
			else
				io.put_string (": wrong%N")
			end
		end

	show (what: STRING; n: INTEGER) is
		do
			io.put_string (what)
			io.put_string (": ")
			io.put_integer (n)
			io.new_line
		end

	show_boolean (what: STRING; b: BOOLEAN) is
		do
			io.put_string (what)
			if b then
				io.put_string (": yes%N")
			else
				io.put_string (": no%N")
			end
		end

end -- class OBJECT_STORE
