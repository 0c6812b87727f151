-- Calls through the deferred parent's type: each object answers with its
-- own version, also for an attribute that redeclares a function and for
-- attributes that lie at different offsets in each kind.

class DYNAMIC_BINDING

creation
	make

feature

	make is
		local
			io: BASIC_IO
			shapes: ARRAY [SHAPE]
			s: SHAPE
			sq: SQUARE
			i, total: INTEGER
		do
			!!io
			!!shapes.make (1, 5)
			shapes.put (new_square (3), 1)
			shapes.put (new_rectangle (2, 5), 2)
			shapes.put (new_triangle (4, 3), 3)
			shapes.put (new_cube (2), 4)
			shapes.put (new_square (1), 5)
			from
				i := 1
			until
				i > shapes.count
			loop
				s := shapes.item (i)
				io.put_string (s.describe)
				io.put_string (", ")
				io.put_integer (s.sides)
				io.put_string (" sides, named ")
				io.put_string (s.name)
				io.new_line
				total := total + s.area
				i := i + 1
			end
			io.put_string ("total area ")
			io.put_integer (total)
			io.new_line
			s := shapes.item (4)
			sq ?= s
			if sq /= Void then
				io.put_string ("a cube is a square of edge ")
				io.put_integer (sq.edge)
				io.new_line
			end
			sq ?= shapes.item (3)
			if sq = Void then
				io.put_string ("a triangle is no square%N")
			end
			animals
		end

	animals is
			-- Each animal twice, once as a clone made through like Current.
		local
			io: BASIC_IO
			zoo: ARRAY [ANIMAL]
			a: ANIMAL
			i: INTEGER
			f: FORMAT
		do
			!!io
			!!f
			!!zoo.make (1, 6)
			!DOG!a.make
			zoo.put (a, 1)
			!BIRD!a.make
			zoo.put (a, 2)
			!FISH!a.make
			zoo.put (a, 3)
			from
				i := 1
			until
				i > 3
			loop
				zoo.put (zoo.item (i).twin, i + 3)
				i := i + 1
			end
			from
				i := 1
			until
				i > zoo.count
			loop
				a := zoo.item (i)
				io.put_string (a.speak (i \\ 2 = 0, 'x'))
				io.put_string (" ")
				io.put_integer (a.legs)
				io.put_string (" ")
				io.put_string (f.r2s (".2", a.weight))
				if a.heavier (1.0) then
					io.put_string (" heavy")
				end
				if a.tame then
					io.put_string (" tame")
				end
				if a.initial = 'd' then
					io.put_string (" dog")
				end
				io.new_line
				i := i + 1
			end
		end

	new_square (e: INTEGER): SQUARE is
		do
			!!Result.make (e)
		end

	new_rectangle (b, l: INTEGER): RECTANGLE is
		do
			!!Result.make (b, l)
		end

	new_triangle (x, y: INTEGER): TRIANGLE is
		do
			!!Result.make (x, y)
		end

	new_cube (e: INTEGER): CUBE is
		do
			!!Result.make (e)
		end

end -- class DYNAMIC_BINDING
