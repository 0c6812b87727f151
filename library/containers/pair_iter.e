-- Iterator of a hash table: a bucket and a slot of that bucket's chain.

class PAIR_ITER

inherit
	ITERATOR

creation
	make

feature

	i: INTEGER
			-- Bucket

	j: INTEGER
			-- Slot in the bucket's chain

	set (b, s: INTEGER) is
		do
			i := b
			j := s
		end

end -- class PAIR_ITER
