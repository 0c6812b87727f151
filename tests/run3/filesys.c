/* The file system: portable paths with "$NAME", path pieces, absolute paths, copying,
   comparing, renaming and removing files, rights, times, clusters and sorted listings. */
#include "library_classes.h"

#include <sys/stat.h>
#include <time.h>

/* Mode "wb" empties a file that exists but leaves its rights alone, which test_rights_and_times
   relies on when it rewrites "ruled". No final zero byte is written, so "same text" makes a file
   of 9 bytes. */
static void make_file (const char *path, const char *text) {
    FILE *f = fopen (path, "wb");
    fputs (text, f);
    fclose (f);
}

static void test_paths (void) {
    /* The value holds a backslash so that the cases also show that substituted text is converted:
       "$HOME_T" gives "Users/Me". */
    setenv ("HOME_T", "Users\\Me", 1);
    unsetenv ("NOSUCHVAR");
    static const struct {
        const char *in, *out;
    } cases[] = {
            {"C:/Work//Src/$HOME_T/x", "C:/Work/Src/Users/Me/x"},
            {"$NOSUCHVAR/a", "$NOSUCHVAR/a"},
            {"a\\\\b\\c", "a/b/c"},
            {"$HOME_T", "Users/Me"},
            {"x/$ABCDEFGHIJKLMNOPQRSTUVWXYZ12345/y", "x/$ABCDEFGHIJKLMNOPQRSTUVWXYZ12345/y"},
            {"", ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        CHECK_TEXT (OS_path (cases[i].in), cases[i].out);
    setenv ("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "thirty", 1); /* exactly 30 characters: substituted */
    CHECK_TEXT (OS_path ("$ABCDEFGHIJKLMNOPQRSTUVWXYZ1234/z"), "thirty/z");
    CHECK_TEXT (OS_path (NULL), "");

    static char long_path[5000];
    /* Fills 4999 bytes; the last one stays zero, as static storage starts out, and ends the
       string. */
    memset (long_path, 'a', sizeof long_path - 1);
    /* Volatile because a raise returns through setjmp, after which an ordinary local changed since
       then has no defined value. */
    volatile int raised;
    RAISES (raised, OS_path (long_path));
    CHECK (raised && strcmp (report_field ("Explanation : "), "invalid path") == 0);
    /* Comparing four letters keeps the check independent of how much of the long path the report
       carries. */
    CHECK (strncmp (report_field ("Text        : "), "aaaa", 4) == 0);

    /* A join leaves one slash whichever side brings it, and adds none after an empty directory, so
       "f" stays relative. */
    CHECK_TEXT (RTFS_path_join ("dir", "/f.e"), "dir/f.e");
    CHECK_TEXT (RTFS_path_join ("", "f"), "f");
    CHECK_TEXT (RTFS_path_join ("dir\\", "f"), "dir/f");
    CHECK_TEXT (RTFS_path_prefix ("f.e"), "");
    CHECK_TEXT (RTFS_path_prefix ("a/b\\c.e"), "a/b");
    CHECK_TEXT (RTFS_path_suffix ("a/b/c.e"), "c.e");
    CHECK_TEXT (RTFS_path_suffix (""), "");
    CHECK_EXPLAINED (RTFS_path_suffix (NULL), "non_void_pathname", "precondition violation");

    /* results of different functions never share a buffer */
    char *prefix = RTFS_path_prefix ("p/q");
    char *suffix = RTFS_path_suffix ("p/q");
    /* Read only after the suffix call: with a shared buffer, prefix would now say "q". */
    CHECK_TEXT (prefix, "p");
    CHECK_TEXT (suffix, "q");
}

/* Moves the whole process to another directory, so it has to come back to `start`: the later tests
   use relative names. */
static void test_absolute (void) {
    mkdir ("a", 0755);
    mkdir ("a/b", 0755);
    /* A private copy, since it must outlast further calls of RTFS_current_cluster. */
    char *start = strdup (RTFS_current_cluster ());
    RTFS_change_cluster ("a/b/");
    size_t n = strlen (start);
    CHECK (strncmp (RTFS_current_cluster (), start, n) == 0 &&
           strcmp (RTFS_current_cluster () + n, "/a/b") == 0);
    char expect[4200];
    snprintf (expect, sizeof expect, "%s/a/x", start);
    /* From start/a/b, ".." leads to start/a. No file x exists there, so the path is worked out
       without needing its target. */
    CHECK_TEXT (RTFS_absolute_path ("../x"), expect);
    snprintf (expect, sizeof expect, "%s/a/b/y", start);
    CHECK_TEXT (RTFS_absolute_path ("./y"), expect);
    snprintf (expect, sizeof expect, "%s/a/b", start);
    CHECK_TEXT (RTFS_absolute_path ("."), expect);
    CHECK_TEXT (RTFS_absolute_path (""), expect);
    snprintf (expect, sizeof expect, "%s", start);
    CHECK_TEXT (RTFS_absolute_path ("../.."), expect);
    CHECK_TEXT (RTFS_absolute_path ("/etc//x"), "/etc/x");
    CHECK (RTFS_same_path ("../b/f", "f"));
    CHECK (!RTFS_same_path ("../c/f", "f"));
    RTFS_change_cluster (start);
    CHECK_TEXT (RTFS_current_cluster (), start);
    CHECK_EXPLAINED (RTFS_change_cluster ("a/nowhere"), "a/nowhere", "invalid path");
    /* A failed change must leave the current directory as it was. */
    CHECK_TEXT (RTFS_current_cluster (), start);
    free (start);
}

static void test_files (void) {
    make_file ("one", "same text");
    make_file ("two", "same text");
    /* Same length as the others and different only in the last letter, so comparing sizes cannot
       tell them apart. */
    make_file ("three", "same texT");
    CHECK (RTFS_file_exists ("one"));
    CHECK (!RTFS_file_exists ("none"));
    CHECK (RTFS_same ("one", "two"));
    CHECK (!RTFS_same ("one", "three"));
    CHECK (RTFS_same ("one", "./one"));
    CHECK_EXPLAINED (RTFS_same ("one", "none"), "second_exists", "precondition violation");
    /* "a" is the directory that test_absolute made, so that test has to run earlier. */
    CHECK_EXPLAINED (RTFS_same ("a", "one"), "first_not_a_cluster", "precondition violation");

    RTFS_copy_file ("three", "copy");
    CHECK (RTFS_same ("three", "copy"));
    RTFS_copy_file ("copy", "copy"); /* onto itself: nothing */
    /* Still all 9 bytes: opening the target for writing before noticing that it is the source
       would have emptied it. */
    CHECK (RTFS_file_count ("copy") == 9);
    CHECK_EXPLAINED (RTFS_copy_file ("none", "x"), "source_exists", "precondition violation");
    INTEGER h = RTFM_open ("copy", "r", 0);
    CHECK_EXPLAINED (RTFS_copy_file ("one", "copy"), "target_not_in_use", "precondition violation");
    RTFM_close (h);

    /* bytes still in the cache are seen by copy, compare and count */
    make_file ("cached", "");
    h = RTFM_open ("cached", "rw", 0);
    RTFM_write (h, "same text", 9);
    CHECK (RTFS_file_count ("cached") == 9);
    CHECK (RTFS_same ("cached", "one"));
    RTFS_copy_file ("cached", "copy2");
    /* Closed only after the count, comparison and copy, so that those ran while the file was still
       open for writing. */
    RTFM_close (h);
    CHECK (RTFS_same ("copy2", "one"));

    CHECK_EXPLAINED (RTFS_rename_file ("one", "two"), "target_is_new", "precondition violation");
    CHECK_EXPLAINED (RTFS_rename_file ("none", "new"), "source_exists", "precondition violation");
    RTFS_rename_file ("one", "moved");
    CHECK (!RTFS_file_exists ("one") && RTFS_file_exists ("moved"));
    RTFS_remove_file ("moved");
    CHECK (!RTFS_file_exists ("moved"));
    CHECK_EXPLAINED (RTFS_remove_file ("moved"), "moved", "invalid path");
}

static void test_rights_and_times (void) {
    CHECK_TEXT (OS_perm_to_string (0640), "rw-.r--.---");
    /* Groups stand for owner, group and others; one that is left out grants nothing, and the next
       line shows that a fourth adds nothing. */
    CHECK (OS_perm_from_string ("rw.r.") == 0640);
    CHECK (OS_perm_from_string ("rwx.rwx.rwx.rwx") == 0777);
    /* For a directory "l" gives read and search (5), and "m" adds write (7). */
    CHECK (OS_cluster_perm ("lm.l.") == 0750);
    /* A fixed mask makes the expected rights independent of the caller's: 0666 without 022 is
       0644. The old mask is put back below. */
    mode_t old = umask (022);
    RTFS_add_file ("ruled", "rw.rw.rw");
    CHECK_TEXT (RTFS_file_perm ("ruled"),
                "rw-.r--.r--"); /* the umask takes write from the others */
    make_file ("ruled", "kept");
    RTFS_add_file ("ruled", "r.."); /* exists: untouched */
    CHECK (RTFS_file_count ("ruled") == 4);
    CHECK_TEXT (RTFS_file_perm ("ruled"), "rw-.r--.r--");
    RTFS_add_cluster ("club", "lm.l.l");
    CHECK (RTFS_cluster_exists ("club") && !RTFS_cluster_exists ("ruled"));
    CHECK_TEXT (RTFS_file_perm ("club"), "rwx.r-x.r-x");
    CHECK (RTFS_has_listperm ("club"));
    CHECK (RTFS_has_readperm ("ruled"));
    umask (old);
    REAL t = RTFS_file_time ("ruled");
    /* File times count in days, so the seconds are divided by 86400; the check allows an hour
       either way. */
    REAL now = 2440587.5 + (REAL) time (NULL) / 86400.0;
    CHECK (t > now - 1.0 / 24 && t < now + 1.0 / 24);
    CHECK_EXPLAINED (RTFS_file_time ("none"), "none", "invalid path");
}

static void test_listing (void) {
    mkdir ("list", 0755);
    make_file ("list/b.e", "");
    make_file ("list/A.e", "");
    make_file ("list/a.e", "");
    mkdir ("list/sub", 0755);
    mkdir ("list/Sub2", 0755);
    /* With 1 the listing gives files, with 0 directories. Names come in byte order, capitals
       first, whatever the order of creation. The calls take no handle, so each listing is closed
       before the next is opened. */
    RTFS_open_cluster ("list", 1);
    CHECK_TEXT (RTFS_read_cluster (), "A.e");
    CHECK_TEXT (RTFS_read_cluster (), "a.e");
    CHECK_TEXT (RTFS_read_cluster (), "b.e");
    CHECK (RTFS_read_cluster () == NULL);
    RTFS_close_cluster ();
    RTFS_open_cluster ("list", 0);
    CHECK_TEXT (RTFS_read_cluster (), "Sub2");
    CHECK_TEXT (RTFS_read_cluster (), "sub");
    CHECK (RTFS_read_cluster () == NULL);
    RTFS_close_cluster ();
    CHECK_EXPLAINED (RTFS_open_cluster ("nolist", 1), "nolist", "invalid path");

    /* Copied so that the second call cannot change the first name before the two are compared. */
    char *t1 = strdup (RTFS_temp_name ());
    char *t2 = RTFS_temp_name ();
    CHECK (t1[0] == 'E' && strcmp (t1, t2) != 0);
    /* The files exist as soon as they are named. */
    CHECK (RTFS_file_exists (t1) && RTFS_file_exists (t2));
    free (t1);
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    /* the scratch directory keeps what an earlier run left */
    CHECK (system ("rm -rf a list club one two three copy copy2 cached ruled moved E??????") == 0);
    /* Classes are registered before RTMM_run, the order that run_library_tests keeps too. */
    set_up_library ();
    RTMM_run ();
    test_paths ();
    test_absolute ();
    test_files ();
    test_rights_and_times ();
    test_listing ();
    return check_result ();
}
