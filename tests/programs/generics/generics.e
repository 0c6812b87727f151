-- A generic class used with INTEGER, CHARACTER, BOOLEAN, REAL, STRING and
-- itself; a class with two generic parameters that swaps them; values of
-- an expanded class boxed into ANY (an expanded actual generic parameter
-- is an implementation constraint); a constrained generic heir that
-- redefines one of its routines, called through its parent's type; a
-- generic heir of the library's STACK used with INTEGER and STRING.

class GENERICS

creation
	make

feature

	io: BASIC_IO

	make is
		local
			bi, bj: BOX [INTEGER]
			bs: BOX [STRING]
			bp: BOX [ANY]
			p, q: POINT
			mi: BEST [INTEGER]
			ms: BEST [STRING]
			b: BOX [INTEGER]
			c: BOX [CHARACTER]
			r: BOX [BOOLEAN]
			x: BOX [REAL]
			pr: PAIR [STRING, INTEGER]
			rp: PAIR [INTEGER, STRING]
			nested: BOX [BOX [INTEGER]]
			f: FORMAT
			si: COUNTING_STACK [INTEGER]
			ss: COUNTING_STACK [STRING]
			s: STACK [INTEGER]
			pi: PAIR [INTEGER, INTEGER]
			i: INTEGER
		do
			!!io
			!!bi.make (5)
			!!bj.make (7)
			bi.swap (bj)
			io.put_string ("integers swapped: ")
			io.put_integer (bi.content)
			io.put_string (" ")
			io.put_integer (bj.content)
			io.put_string (", changes ")
			io.put_integer (bi.changes + bj.changes)
			io.new_line
			!!bs.make ("left")
			bs.replace ("right")
			io.put_string ("string: ")
			io.put_string (bs.content)
			io.new_line
			p.set (1, 2)
			!!bp.make (p)
			q.set (1, 2)
			p.set (10, 20)
			io.put_string ("point boxed by value: ")
			if equal (bp.content, q) and not equal (bp.content, p) then
				io.put_string ("kept (1,2)")
			end
			io.new_line
			bp.replace (p.shifted (5))
			q.set (15, 25)
			io.put_string ("replaced by a shifted copy: ")
			if equal (bp.content, q) then
				put_point (p)
				io.put_string (" + 5")
			end
			io.new_line
			!!mi.make (3)
			mi.replace (9)
			mi.replace (4)
			mi.replace (12)
			io.put_string ("best integer ")
			io.put_integer (mi.content)
			io.put_string (" of ")
			io.put_integer (mi.offers)
			io.put_string (" offers, ")
			io.put_integer (mi.changes)
			io.put_string (" changes")
			io.new_line
			b := mi
			b.replace (1)
			io.put_string ("through BOX: best ")
			io.put_integer (b.content)
			io.put_string (", offers ")
			io.put_integer (mi.offers)
			io.new_line
			!!ms.make ("kiwi")
			ms.replace ("apple")
			ms.replace ("plum")
			ms.replace ("fig")
			io.put_string ("best string ")
			io.put_string (ms.content)
			io.new_line
			!!c.make ('a')
			!!r.make (false)
			r.replace (c.content = 'a')
			if r.content then
				io.put_string ("character and boolean boxes%N")
			end
			!!x.make (1.25)
			x.replace (x.content * 4)
			!!f
			io.put_string ("real: ")
			io.put_string (f.r2s (".2", x.content))
			io.new_line
			!!pr.make ("seven", 7)
			rp := pr.swapped
			io.put_string ("pair swapped: ")
			io.put_integer (rp.first)
			io.put_string (" ")
			io.put_string (rp.second)
			io.new_line
			!!nested.make (bi)
			nested.content.replace (nested.content.content + 100)
			io.put_string ("box in a box: ")
			io.put_integer (bi.content)
			io.new_line
			!!si.make
			s := si
			from
				i := 1
			until
				i > 20
			loop
				s.put (i * 3)
				i := i + 1
			end
			pi := si.top_two
			io.put_string ("counting stack: ")
			io.put_integer (si.pushes)
			io.put_string (" pushes through STACK, top two add up to ")
			io.put_integer (pi.first + pi.second)
			io.new_line
			!!ss.make
			ss.put ("a")
			ss.put ("b")
			io.put_string ("string stack: ")
			io.put_string (ss.top_two.first)
			io.put_string (ss.top_two.second)
			io.new_line
		end

	put_point (p: POINT) is
		do
			io.put_string ("(")
			io.put_integer (p.x)
			io.put_string (",")
			io.put_integer (p.y)
			io.put_string (")")
		end

end -- class GENERICS
