-- An array of its own class: stored and retrieved, it needs its array ancestor's post-retrieve
-- hook to find its elements again.

class LABELS

inherit
	ARRAY [STRING]

creation
	make

end -- class LABELS
