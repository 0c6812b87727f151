-- One directory entry, ordered by its absolute path.

class FSYS_DAT

inherit
	COMPARABLE

creation
	make

feature

	fcount: INTEGER

	filesys: FILE_SYSTEM
			-- The file system that listed the entry.

	fperm: STRING

	ftime: REAL

	is_a_file: BOOLEAN
			-- A file, not a cluster?

	name: STRING
			-- Name within its cluster.

	path: STRING
			-- Absolute path.

	make (a_name, a_path: STRING; a_filesys: FILE_SYSTEM; a_file: BOOLEAN) is
		do
			name := a_name
			path := a_path
			filesys := a_filesys
			is_a_file := a_file
		end

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := path < other.path
		end

end -- class FSYS_DAT
