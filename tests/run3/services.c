/* Services for library classes: number formatting and strict parsing, calendar time, powers,
   console lines, arguments and environment, and the splitting and joining of text lines. */
#include <time.h>
#include "library_classes.h"

/* A NULL from RTC2_c_text counts as a mismatch. strcmp stops at the first zero byte, so the tests
   that depend on a length also look at Ecount. */
static int is_text (OBJREF s, const char *text) {
    CHARACTER *t = RTC2_c_text (s);

    return t != NULL && strcmp ((char *) t, text) == 0;
}

static void test_formatting (void) {
    /* The width text carries the flags too, and the sign counts towards the width: "05" turns -42
       into "-0042", five characters. "- 3" combines left alignment, a blank in place of a plus
       sign and width 3, hence " 1 ". */
    static const struct {
        const char *width;
        INTEGER     n;
        const char *text;
    } ints[] = {{"5", 42, "   42"},   {"-5", 42, "42   "}, {"", 42, "42"},
                {"05", -42, "-0042"}, {"+", 7, "+7"},      {"", INT32_MIN, "-2147483648"},
                {"- 3", 1, " 1 "}};
    /* A lone "." means no decimals, so 3.7 rounds to "4". -2.25 is exact in binary and lies
       halfway between two results; the tie goes to the even digit, giving "-2.2". */
    static const struct {
        const char *width;
        REAL        r;
        const char *text;
    } reals[] = {{"", 1.5, "1.500000"},
                 {".2", 2.0 / 3.0, "0.67"},
                 {"8.1", -2.25, "    -2.2"},
                 {".", 3.7, "4"}};
    /* Conversion letters, length modifiers, "*" and trailing blanks are refused in both tables'
       formats or one of them; a precision such as "5.2" is refused for integers although reals
       accept ".2". */
    static const char *bad_int[] = {"5d", "%", "*", "5.2", "ld", "5 "},
                      *bad_real[] = {"1.2.3", "l", ".*"};
    char            expected[400];
    OBJREF          s;
    /* Volatile, so that a non-local jump out of a raising call cannot leave the loop with a stale
       k. */
    volatile size_t k;

    for (k = 0; k < sizeof ints / sizeof ints[0]; k++)
        CHECK (is_text (RT_format_i2s (TEXT (ints[k].width), ints[k].n), ints[k].text));
    for (k = 0; k < sizeof reals / sizeof reals[0]; k++)
        CHECK (is_text (RT_format_r2s (TEXT (reals[k].width), reals[k].r), reals[k].text));
    for (k = 0; k < sizeof bad_int / sizeof bad_int[0]; k++)
        CHECK_RAISES (RT_format_i2s (TEXT (bad_int[k]), 1), "format.i2s", "legal_format");
    for (k = 0; k < sizeof bad_real / sizeof bad_real[0]; k++)
        CHECK_RAISES (RT_format_r2s (TEXT (bad_real[k]), 1.0), "format.r2s", "legal_format");
    /* Only digits, yet refused: the width itself does not fit an INTEGER. */
    CHECK_RAISES (RT_format_i2s (TEXT ("99999999999"), 1), "format.i2s", "legal_format");
    /* 301 digits, the point and six decimals: more than any fixed buffer of 128 bytes. */
    s = RT_format_r2s (TEXT (""), 1e300);
    /* The C library supplies the expected digits, since the binary value nearest 1e300 is not a 1
       followed by zeros. */
    snprintf (expected, sizeof expected, "%lf", 1e300);
    CHECK (((ECA_string *) s)->Ecount == 308 && is_text (s, expected));
    /* 299 blanks come first, which puts the digit at index 299; a result cut short would fail on
       either condition. */
    s = RT_format_i2s (TEXT ("300"), 5);
    CHECK (((ECA_string *) s)->Ecount == 300 && RTC2_c_text (s)[299] == '5');
}

static void test_parsing (void) {
    /* Blanks and tabs may surround the number, and a text of nothing else reads as 0. A minus may
       be followed by a plus, so "-+5" is -5, but "+-5" is among the refused texts below. */
    static const struct {
        const char *text;
        INTEGER     value;
    } ints[] = {{" -17 ", -17},
                {"", 0},
                {" \t", 0},
                {"+5", 5},
                {"-+5", -5},
                {"007", 7},
                {"2147483647", INT32_MAX},
                {"-2147483648", INT32_MIN},
                {"\t12\t", 12}};
    /* The two ten-digit numbers lie one past each end of the INTEGER range; the twenty-digit one
       would overflow 64 bits as well, so a check made after accumulating in a wider integer is not
       enough. */
    static const char *bad_ints[] = {"12a",        "-",           "+",
                                     "-+",         "+-5",         "1 2",
                                     "2147483648", "-2147483649", "99999999999999999999",
                                     "0x10",       "1.0"};
    /* A result too small for a REAL becomes 0.0 without an exception, even when the exponent
       itself overflows an integer; one too large raises, as the next table shows. */
    static const struct {
        const char *text;
        REAL        value;
    } reals[] = {
            {"1.5e2", 150.0}, {".5", 0.5},      {"5.", 5.0},     {" -2.5 ", -2.5},
            {"", 0.0},        {"-+1E1", -10.0}, {"1e-400", 0.0}, {"1e-99999999999999999999", 0.0},
            {"0.1", 0.1},     {"1e308", 1e308}};
    /* The syntax is narrower than that of strtod, which takes "1.5e+2", "inf", "nan" and
       hexadecimal numbers; all of these must raise here. */
    static const char *bad_reals[] = {"1.5e+2", "1e400", "1e99999999999999999999",
                                      "-",      "+",     ".",
                                      "1e",     "1e-",   "e5",
                                      "1.5x",   "inf",   "nan",
                                      "0x1p3",  "1 .5"};
    volatile size_t    k;

    for (k = 0; k < sizeof ints / sizeof ints[0]; k++)
        CHECK (RT_format_s2i (TEXT (ints[k].text)) == ints[k].value);
    for (k = 0; k < sizeof bad_ints / sizeof bad_ints[0]; k++)
        CHECK_RAISES (RT_format_s2i (TEXT (bad_ints[k])), "format.s2i", "valid_integer_string");
    /* The comparison is exact: "0.1" has to give the very REAL that the compiler makes of the
       literal 0.1. */
    for (k = 0; k < sizeof reals / sizeof reals[0]; k++)
        CHECK (RT_format_s2r (TEXT (reals[k].text)) == reals[k].value);
    for (k = 0; k < sizeof bad_reals / sizeof bad_reals[0]; k++)
        CHECK_RAISES (RT_format_s2r (TEXT (bad_reals[k])), "format.s2r", "valid_real_string");
}

static void test_calendar (void) {
    /* The last two rows are consecutive day numbers although the dates are eleven days apart: the
       Gregorian calendar starts on 15 October 1582, directly after 4 October. */
    static const struct {
        INTEGER y, m, d;
        REAL    jd;
    } days[] = {{1970, 1, 1, 2440588},
                {2000, 1, 1, 2451545},
                {1582, 10, 15, 2299161},
                {1582, 10, 4, 2299160}};
    /* Julian days turn over at noon, so midnight has the fraction .5 and 2451545.0 is twelve
       o'clock. Week days count from Sunday as 0. A tenth of a second before midnight rounds up and
       carries through to the next year, while a whole second before midnight stays at 23:59:59. */
    static const struct {
        REAL    jd;
        INTEGER y, mo, d, h, mi, s, yd, wd;
    } splits[] = {{2440587.5, 1970, 1, 1, 0, 0, 0, 1, 4},
                  {2451603.5, 2000, 2, 29, 0, 0, 0, 60, 2},
                  {2451545.0, 2000, 1, 1, 12, 0, 0, 1, 6},
                  {2451544.5 - 0.1 / 86400, 2000, 1, 1, 0, 0, 0, 1, 6},
                  {2451910.5 - 1.0 / 86400, 2000, 12, 31, 23, 59, 59, 366, 0}};
    volatile size_t k;
    int64_t         s;
    struct tm       tm;
    time_t          t;

    for (k = 0; k < sizeof days / sizeof days[0]; k++)
        CHECK (RT_julian_day (days[k].y, days[k].m, days[k].d) == days[k].jd);
    for (k = 0; k < sizeof splits / sizeof splits[0]; k++) {
        /* Decomposing leaves the parts where the argumentless RT_date functions find them, so it
           has to come before them and each new call replaces the parts. */
        RT_date_decompose (splits[k].jd);
        CHECK (RT_date_year () == splits[k].y && RT_date_month () == splits[k].mo &&
               RT_date_day () == splits[k].d);
        CHECK (RT_date_hour () == splits[k].h && RT_date_minute () == splits[k].mi &&
               RT_date_second () == splits[k].s);
        CHECK (RT_date_year_day () == splits[k].yd && RT_date_week_day () == splits[k].wd);
    }
    /* Every instant made from whole seconds splits into those seconds. */
    for (s = 0; s < 4102444800; s += 86399 * 7 + 12345) {
        /* The step is 617138 seconds, a week plus 3:25:38, so both the time of day and the date
           keep shifting. gmtime_r serves as the reference. */
        t = (time_t) s;
        gmtime_r (&t, &tm);
        RT_date_decompose (RT_seconds_to_julian ((REAL) s));
        /* struct tm counts years from 1900, and months and year days from 0, hence the added
           constants; week days agree as they are. */
        if (RT_date_year () != tm.tm_year + 1900 || RT_date_month () != tm.tm_mon + 1 ||
            RT_date_day () != tm.tm_mday || RT_date_hour () != tm.tm_hour ||
            RT_date_minute () != tm.tm_min || RT_date_second () != tm.tm_sec ||
            RT_date_year_day () != tm.tm_yday + 1 || RT_date_week_day () != tm.tm_wday) {
            /* The negated string literal is false, so this records a failure with a readable text;
               the break keeps one error from being reported thousands of times. */
            CHECK (!"split of a whole second");
            fprintf (stderr, "at %lld\n", (long long) s);
            break;
        }
    }
    /* 31 + 29 + 1 = 61 in 2000, but 31 + 28 + 1 = 60 in 1900, a century year that is not a leap
       year. */
    CHECK (RT_day_of_year (2000, 3, 1) == 61 && RT_day_of_year (1900, 3, 1) == 60);
    CHECK (RT_now_julian () > 2460000.0);
    CHECK (RT_elapsed_ms () >= 0);
}

static void test_powers (void) {
    /* A negative exponent gives the truncated reciprocal: 0 for base 2, but 1 or -1 for bases 1
       and -1, by parity. Base 0 gives 0 instead of a division trap, 2 to the 31st wraps to
       INT32_MIN, and INT32_MIN as exponent has no positive counterpart to negate to. */
    static const INTEGER ints[][3] = {{2, 10, 1024},      {2, 0, 1},        {0, 0, 1},
                                      {2, -3, 0},         {1, -3, 1},       {-1, -3, -1},
                                      {-1, -4, 1},        {-3, 3, -27},     {0, -1, 0},
                                      {2, 31, INT32_MIN}, {7, INT32_MIN, 0}};
    volatile size_t      k;

    for (k = 0; k < sizeof ints / sizeof ints[0]; k++)
        CHECK (RTC6_power (ints[k][0], ints[k][1]) == ints[k][2]);
    CHECK (RTC9_power (2.0, 10) == 1024.0 && RTC9_power (2.0, 0) == 1.0 &&
           RTC9_power (2.0, -2) == 0.25);
    CHECK (RTC9_power (1.5, 2) == 2.25);
}

static void test_console (void) {
    FILE *f = fopen ("input.txt", "w");
    char  line[201];
    int   k;

    /* Has to precede the first RT_read_input: it checks the state before anything was read. */
    CHECK (is_text (RT_last_input (), ""));
    memset (line, 'x', 200);
    line[200] = '\0';
    /* Four lines: one ending in CR LF, one of exactly 127 characters, one of 200, and one that the
       end of the file cuts off without a newline. */
    fprintf (f, "abc\r\n%.127s\n%s\nlast", line, line);
    fclose (f);
    CHECK (freopen ("input.txt", "r", stdin) != NULL);
    RT_read_input ();
    CHECK (is_text (RT_last_input (), "abc"));
    /* A read takes at most 127 characters. The full line must also use up its newline, or the next
       read would return an empty text; the 200 characters then arrive as 127 and 73. */
    RT_read_input ();
    CHECK (((ECA_string *) RT_last_input ())->Ecount == 127);
    RT_read_input ();
    CHECK (((ECA_string *) RT_last_input ())->Ecount == 127);
    RT_read_input ();
    CHECK (((ECA_string *) RT_last_input ())->Ecount == 73);
    RT_read_input ();
    CHECK (is_text (RT_last_input (), "last"));
    /* At the end of the input each read gives an empty text, not the previous line again. */
    for (k = 0; k < 2; k++) {
        RT_read_input ();
        CHECK (is_text (RT_last_input (), ""));
    }
    CHECK (strcmp ((char *) RT_line_separator (), "\n") == 0);
}

static void test_arguments_and_environment (void) {
    static char long_value[3000];

    /* The program name is not counted: main passes three entries, of which two are arguments. */
    CHECK (RT_argument_count () == 2);
    CHECK (is_text (RT_argument (1), "one") && is_text (RT_argument (2), "two"));
    CHECK (strstr ((char *) RT_program_name (), "run3_services") != NULL);
    CHECK_RAISES (RT_argument (3), "environment.argument", "valid_index");
    CHECK_RAISES (RT_argument (-1), "environment.argument", "valid_index");
    memset (long_value, 'v', sizeof long_value - 1);
    setenv ("RUN3_TEST_VALUE", long_value, 1);
    CHECK (strcmp ((char *) RT_getenv (TEXT ("RUN3_TEST_VALUE")), long_value) == 0);
    CHECK (is_text (RT_getenv_string (TEXT ("RUN3_TEST_VALUE")), long_value));
    unsetenv ("RUN3_TEST_VALUE");
    CHECK (RT_getenv (TEXT ("RUN3_TEST_VALUE")) == NULL &&
           RT_getenv_string (TEXT ("RUN3_TEST_VALUE")) == VOIDREF);
}

/* ====== The callbacks of the paged text file, over a text in memory ====== */

static const char *text;
/* The callbacks get no context of their own, so split, join and the callbacks share these
   variables. */
static INTEGER     text_length, pages_kept, last_page;
static char        joined[8192];
static INTEGER     joined_length, largest_block;
static OBJREF      page_array, records, chunk_buffer;
/* The strings are copies owned by this table, which split frees before it starts anew; a text may
   have at most 4096 lines. */
static char       *lines_kept[4096];
static int         line_count;

/* Estore is the base shifted by lower, so that it is indexed with the array's own index: with
   bounds 1 to 16, Estore[1] is the first item of the area. */
static OBJREF new_array (ECDESC *d, ECDESC *area_class, INTEGER lower, INTEGER upper) {
    ECA_array *a = RTMM_create (d);

    a->Especial = RTMM_create (area_class);
    RT_area_make (a->Especial, upper - lower + 1);
    a->Elower = lower;
    a->Estore = RT_area_base_address (a->Especial, lower);
    return a;
}

static OBJREF read_chunk (RTF *_cf, OBJREF current, INTEGER i, INTEGER j) {
    ECA_array *a = new_array (&ECD__c_array, &ECD__c_zor_spec, i, j);
    INTEGER    k;

    (void) _cf;
    (void) current;
    /* Positions count from 1, so position k is text[k - 1]. Positions past the end of the text are
       left as RT_area_make made them. */
    for (k = i; k <= j && k <= text_length; k++) ((char *) a->Estore)[k] = text[k - 1];
    return a;
}

static void store_page (RTF *_cf, OBJREF current, OBJREF lines, INTEGER n) {
    ECA_array *a = lines;
    /* RT_split_count is the running total over all pages, so the difference is what this page
       adds: with 1100 lines, 1024 on the first call and 76 on the second. */
    int        slot, full = RT_split_count () - line_count;

    (void) _cf;
    (void) current;
    for (slot = 0; slot < full; slot++)
        lines_kept[line_count++] = strdup ((char *) RTC2_c_text (((OBJREF *) a->Estore)[slot]));
    pages_kept++;
    last_page = n;
}

static void write_chunk (RTF *_cf, OBJREF current, OBJREF buffer, INTEGER i, INTEGER j) {
    (void) _cf;
    (void) current;
    /* i and j are positions in the joined text, counted from 1. Blocks must follow each other
       without gap or overlap: after 1 to 1024 the next starts at 1025. */
    CHECK (i == joined_length + 1 && j - i + 1 <= 1024);
    /* Reads from the start of the area rather than through Estore, as each block begins at the
       front of the buffer whatever i is. */
    memcpy (joined + joined_length, ((ECA__c_zor_spec *) ((ECA_array *) buffer)->Especial)->Estore,
            (size_t) (j - i + 1));
    joined_length = j;
    if (j - i + 1 > largest_block) largest_block = j - i + 1;
}

static void load_page (RTF *_cf, OBJREF current, INTEGER p) {
    (void) _cf;
    (void) current;
    /* Pages count from 0 here, whereas store_page receives them counted from 1. */
    CHECK (p == 0);
}

static OBJREF buffer_of (RTF *_cf, OBJREF current) {
    (void) _cf;
    (void) current;
    /* Still holds the lines of the last split, which is why join works only for a text that filled
       a single page. */
    return page_array;
}

static void split (const char *t) {
    while (line_count > 0) free (lines_kept[--line_count]);
    /* Set before RT_split_lines runs, because read_chunk takes its characters from here. */
    text = t;
    text_length = (INTEGER) strlen (t);
    pages_kept = 0;
    RT_split_lines (VOIDREF, (POINTER) read_chunk, (POINTER) store_page, text_length, page_array);
    CHECK (RT_split_count () == line_count);
}

/* Joins the lines of the last split (one page) back into a text. */
static const char *join (void) {
    INTEGER k;

    /* Record k + 1 names line k, counted from 0. The array has 16 records, so join handles at most
       16 lines. */
    for (k = 0; k < line_count; k++) ((INTEGER *) ((ECA_array *) records)->Estore)[k + 1] = k;
    joined_length = 0;
    largest_block = 0;
    RT_join_lines (VOIDREF, (POINTER) write_chunk, (POINTER) load_page, (POINTER) buffer_of,
                   records, line_count, chunk_buffer);
    joined[joined_length] = '\0';
    return joined;
}

static void test_lines (void) {
    static char long_line[3001], crossing[1030];

    page_array = new_array (&ECD_array, &ECD_zor_spec, 0, 1023);
    records = new_array (&ECD_array, &ECD__i_zor_spec, 1, 16);
    chunk_buffer = new_array (&ECD__c_array, &ECD__c_zor_spec, 0, 1023);

    split ("ab\ncd");
    CHECK (line_count == 2 && strcmp (lines_kept[0], "ab") == 0 &&
           strcmp (lines_kept[1], "cd") == 0);
    CHECK (pages_kept == 1 && last_page == 1);
    /* Joining ends every line with a newline, so the text comes back one character longer than it
       was. */
    CHECK (strcmp (join (), "ab\ncd\n") == 0);
    split ("ab\r\ncd\r\n");
    CHECK (line_count == 2 && strcmp (lines_kept[0], "ab") == 0 &&
           strcmp (lines_kept[1], "cd") == 0);
    /* An empty text is one empty line, but a newline at the very end, as in the split above, does
       not begin another line. */
    split ("");
    CHECK (line_count == 1 && strcmp (lines_kept[0], "") == 0 && last_page == 1);
    /* A carriage return is dropped only directly before a newline; elsewhere it belongs to the
       line. */
    split ("\n\na\rb\n");
    CHECK (line_count == 3 && strcmp (lines_kept[0], "") == 0 &&
           strcmp (lines_kept[2], "a\rb") == 0);

    /* Lines longer than a chunk or a block stay whole. */
    memset (long_line, 'l', 3000);
    split (long_line);
    CHECK (line_count == 1 && strlen (lines_kept[0]) == 3000);
    /* join runs first, and its side effects set the two counters compared after it. */
    CHECK (join ()[3000] == '\n' && joined_length == 3001 && largest_block == 1024);
    memset (crossing, 'c', 1023);
    strcpy (crossing + 1023, "\r\nz"); /* the carriage return ends the first chunk */
    split (crossing);
    CHECK (line_count == 2 && strlen (lines_kept[0]) == 1023 && strcmp (lines_kept[1], "z") == 0);
}

static void test_pages (void) {
    static char many[2 * 1100 + 1];
    int         k;

    for (k = 0; k < 1100; k++) strcpy (many + 2 * k, "x\n");
    split (many);
    CHECK (line_count == 1100 && pages_kept == 2 && last_page == 2);
}

static void tests (void) {
    test_formatting ();
    test_parsing ();
    test_calendar ();
    test_powers ();
    test_console ();
    test_arguments_and_environment ();
    /* Makes the page_array that test_pages splits into, so it must run first. */
    test_lines ();
    test_pages ();
}

int main (int argc, char **argv) {
    static char *arguments[] = {NULL, "one", "two", NULL};

    (void) argc;
    /* The real program name is kept, since a test looks for it, while the arguments are fixed
       whatever the command line holds. */
    arguments[0] = argv[0];
    return run_library_tests (3, arguments, NULL, tests);
}
