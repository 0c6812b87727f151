-- One generic class used with INTEGER, CHARACTER, BOOLEAN and STRING, with
-- values of an expanded class boxed into ANY (an expanded actual generic
-- is an implementation constraint), and a constrained generic heir that
-- redefines one of its routines.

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
