-- Files and clusters (directories) by path, temporary files and sorted
-- cluster listings, over the run-time library's file system.

class FILE_SYSTEM

creation
	make

feature

	make is
		do
		end

	open (path, mode: STRING; truncate: BOOLEAN): INTEGER is
			-- Handle of the existing file path, opened with mode ("r", "w", "rw"),
			-- emptied when truncate is true.
		do
			Result := c_open (path.to_external, mode.to_external, truncate)
		end

	identify (handle: INTEGER): STRING is
			-- The path of handle.
		do
			Result := c_from_c (c_path (handle))
		end

	add_file (path, rights: STRING) is
			-- Create the empty file path with rights ("rw.rw.rw") unless it exists.
		do
			c_add_file (path.to_external, rights.to_external)
		end

	remove_file (path: STRING) is
		do
			c_remove_file (path.to_external)
		end

	rename_file (old_name, new_name: STRING) is
			-- new_name must not exist.
		do
			c_rename_file (old_name.to_external, new_name.to_external)
		end

	copy_file (source, target: STRING) is
		do
			c_copy_file (source.to_external, target.to_external)
		end

	same (first, second: STRING): BOOLEAN is
			-- Do the two files have the same contents?
		do
			Result := c_same (first.to_external, second.to_external)
		end

	file_time (path: STRING): REAL is
			-- Modification time as a Julian day.
		do
			Result := c_file_time (path.to_external)
		end

	has_readperm (path: STRING): BOOLEAN is
		do
			Result := c_has_readperm (path.to_external)
		end

	add_cluster (path, rights: STRING) is
			-- Create the cluster path with rights ("lm.lm.lm").
		do
			c_add_cluster (path.to_external, rights.to_external)
		end

	change_cluster (path: STRING) is
		do
			c_change_cluster (path.to_external)
		end

	absolute_path (path: STRING): STRING is
		do
			Result := c_from_c (c_absolute_path (path.to_external))
		end

	file_exists (path: STRING): BOOLEAN is
			-- Does path exist? False also when the test fails.
		local
			failed: BOOLEAN
		do
			if not failed then
				Result := c_file_exists (path.to_external)
			end
		rescue
			failed := true
			retry
		end

	cluster_exists (path: STRING): BOOLEAN is
			-- Is path a cluster? False also when the test fails.
		local
			failed: BOOLEAN
		do
			if not failed then
				Result := c_cluster_exists (path.to_external)
			end
		rescue
			failed := true
			retry
		end

	has_listperm (path: STRING): BOOLEAN is
			-- Is path a cluster that may be listed?
		do
			Result := cluster_exists (path) and then c_has_listperm (path.to_external)
		end

	current_cluster: STRING is
		do
			Result := c_from_c (c_current_cluster)
		end

	path_name (directory, name: STRING): STRING is
			-- name within directory.
		do
			Result := c_from_c (c_path_join (directory.to_external, name.to_external))
		end

	path_prefix (path: STRING): STRING is
			-- The cluster part of path; "." for a bare name.
		do
			Result := c_from_c (c_path_prefix (path.to_external))
			if Result.empty then
				Result := "."
			end
		end

	path_suffix (path: STRING): STRING is
			-- The name part of path.
		do
			Result := c_from_c (c_path_suffix (path.to_external))
		end

	temp_file: STRING is
			-- The name of a new empty temporary file in the current cluster.
		local
			ex: EXCEPTION
		do
			Result := c_from_c (c_temp_name)
			if Result = Void then
				!! ex
				ex.raise ("temp_file", "no temporary name", 10030, Void)
			end
			add_file (Result, "rw.rw.rw")
		end

	file_info (path: STRING): FSYS_DAT is
			-- Entry of the file path.
		do
			!! Result.make (path_suffix (path), absolute_path (path), Current, true)
		end

	cluster_info (path: STRING): FSYS_DAT is
			-- Entry of the cluster path.
		do
			!! Result.make (path_suffix (path), absolute_path (path), Current, false)
		end

	cluster_names (path: STRING; files: BOOLEAN): SORTED_LIST [STRING] is
			-- Names of the files (files true) or clusters (files false) in path,
			-- ascending. The current cluster is the same afterwards, also after a failure.
		local
			home, name: STRING
		do
			home := clone (current_cluster)
			change_cluster (path)
			!! Result.make (true)
			c_open_cluster (".".to_external, files)
			from
				name := c_from_c (c_read_cluster)
			until
				name = Void
			loop
				Result.add (name)
				name := c_from_c (c_read_cluster)
			end
			c_close_cluster
			change_cluster (home)
		rescue
			if home /= Void then
				change_cluster (home)
			end
		end

	cluster_contents (path: STRING; files: BOOLEAN): SORTED_LIST [FSYS_DAT] is
			-- Entries of the files or clusters in path, ordered by path.
		local
			home: STRING
			names: SORTED_LIST [STRING]
			it: ITERATOR
		do
			home := clone (current_cluster)
			!! Result.make (false)
			names := cluster_names (path, files)
			change_cluster (path)
			from
				it := names.iterator
			until
				it.finished
			loop
				if files then
					Result.add (file_info (names.item (it)))
				else
					Result.add (cluster_info (names.item (it)))
				end
				it.forth
			end
			change_cluster (home)
		rescue
			if home /= Void then
				change_cluster (home)
			end
		end

	file_list (path: STRING): SORTED_LIST [FSYS_DAT] is
			-- Entries of the files in path.
		do
			Result := cluster_contents (path, true)
		end

feature {NONE}

	c_from_c (text: POINTER): STRING is
		external "C"
		alias "RTC2_from_c"
		end

	c_open (path, mode: POINTER; truncate: BOOLEAN): INTEGER is
		external "C"
		alias "RTFM_open"
		end

	c_path (handle: INTEGER): POINTER is
		external "C"
		alias "RTFM_path"
		end

	c_add_file (path, rights: POINTER) is
		external "C"
		alias "RTFS_add_file"
		end

	c_remove_file (path: POINTER) is
		external "C"
		alias "RTFS_remove_file"
		end

	c_rename_file (old_name, new_name: POINTER) is
		external "C"
		alias "RTFS_rename_file"
		end

	c_copy_file (source, target: POINTER) is
		external "C"
		alias "RTFS_copy_file"
		end

	c_same (first, second: POINTER): BOOLEAN is
		external "C"
		alias "RTFS_same"
		end

	c_file_time (path: POINTER): REAL is
		external "C"
		alias "RTFS_file_time"
		end

	c_has_readperm (path: POINTER): BOOLEAN is
		external "C"
		alias "RTFS_has_readperm"
		end

	c_add_cluster (path, rights: POINTER) is
		external "C"
		alias "RTFS_add_cluster"
		end

	c_change_cluster (path: POINTER) is
		external "C"
		alias "RTFS_change_cluster"
		end

	c_absolute_path (path: POINTER): POINTER is
		external "C"
		alias "RTFS_absolute_path"
		end

	c_file_exists (path: POINTER): BOOLEAN is
		external "C"
		alias "RTFS_file_exists"
		end

	c_cluster_exists (path: POINTER): BOOLEAN is
		external "C"
		alias "RTFS_cluster_exists"
		end

	c_has_listperm (path: POINTER): BOOLEAN is
		external "C"
		alias "RTFS_has_listperm"
		end

	c_current_cluster: POINTER is
		external "C"
		alias "RTFS_current_cluster"
		end

	c_path_join (directory, name: POINTER): POINTER is
		external "C"
		alias "RTFS_path_join"
		end

	c_path_prefix (path: POINTER): POINTER is
		external "C"
		alias "RTFS_path_prefix"
		end

	c_path_suffix (path: POINTER): POINTER is
		external "C"
		alias "RTFS_path_suffix"
		end

	c_temp_name: POINTER is
		external "C"
		alias "RTFS_temp_name"
		end

	c_open_cluster (path: POINTER; files: BOOLEAN) is
		external "C"
		alias "RTFS_open_cluster"
		end

	c_read_cluster: POINTER is
		external "C"
		alias "RTFS_read_cluster"
		end

	c_close_cluster is
		external "C"
		alias "RTFS_close_cluster"
		end

end -- class FILE_SYSTEM
