/* The run-time configuration file: program name + ".rcb" in the current directory, 32-bit
   little-endian words, read once at start-up. A file that is missing, short or of another
   kind changes nothing. */

#include <stdio.h>
#include <string.h>
#include "le_words.h"
#include "runtime.h"

#define RCB_SIZE  132 /* words 0 to 32 */
#define RCB_MAGIC 823

static int32_t word (const unsigned char *bytes, int k) { return RT_le32_get (bytes + 4 * k); }

/* The program's name after the last "/" of argument 0, cut at its first ".", and ".rcb". */
static char *rcb_name (void) {
    const char *program = (const char *) RT_program_name (), *slash = strrchr (program, '/');
    const char *name = slash != NULL ? slash + 1 : program;
    size_t      n = strcspn (name, ".");
    char       *path = OS_malloc (n + 5);

    memcpy (path, name, n);
    strcpy (path + n, ".rcb");
    return path;
}

void RT_read_rcb (void) {
    unsigned char bytes[RCB_SIZE];
    char         *path = rcb_name ();
    size_t        n = 0;
    FILE         *f;

    RT_signal_hold ();
    f = fopen (path, "rb");
    if (f != NULL) {
        n = fread (bytes, 1, RCB_SIZE, f);
        fclose (f);
    }
    RT_signal_release ();
    OS_free (path);
    if (n < RCB_SIZE || word (bytes, 0) != RCB_MAGIC) return;
    if (word (bytes, 28) > 10000) RTMM_threshold = (size_t) word (bytes, 28);
    if (word (bytes, 29) > 5) RTFM_handle_limit = word (bytes, 29);
    if (word (bytes, 30) > 2) RTCM_page_limit = word (bytes, 30) / 2;
    if (word (bytes, 31) != 0)
        RTMM_collection_on ();
    else
        RTMM_collection_off ();
}
