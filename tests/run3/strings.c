/* Strings from literals and C texts, their comparisons and hash codes, and the byte and
   C-text primitives. */
#include "library_classes.h"

/* Checks strings made from C texts, and the comparison, hash and byte routines under them. A
   string made by RTC2_create shares this array until its first write, while RTC2_from_c copies at
   once; differences in RT_area_bytes show when a copy was made. The array must therefore still
   read "Hello" after a string made from it is changed. */
static CHARACTER literal[] = "Hello";

static void test_literal_strings (void) {
    OBJREF           s = RTC2_create (literal), t, empty;
    ECA_string      *so = s;
    ECA__c_zor_spec *area = so->Especial;
    size_t           bytes = RT_area_bytes;

    CHECK (RTC2_create (NULL) == VOIDREF);
    /* Hash codes run from 0 to 199150, so -1 cannot be mistaken for one. */
    CHECK (so->Ecount == 5 && so->Eh_code == -1);
    /* Five letters and the closing null make 6. */
    CHECK (area->Ecount == 6 && area->Elit && area->Estore == literal);
    CHECK (RTC2_c_text (s) == literal);

    area->Eexchg = 'J';
    /* Stores the byte left in Eexchg at index 0. This first write must move the area to a store of
       its own, 6 bytes more in RT_area_bytes. */
    RT_area_put (area, 0);
    CHECK (area->Estore != literal && !area->Elit);
    CHECK (strcmp ((char *) literal, "Hello") == 0);
    CHECK (strcmp ((char *) RTC2_c_text (s), "Jello") == 0);
    CHECK (RT_area_bytes == bytes + 6);
    t = RTC2_create (literal);
    CHECK (strcmp ((char *) RTC2_c_text (t), "Hello") == 0);

    empty = RTC2_create (TEXT (""));
    CHECK (((ECA_string *) empty)->Ecount == 0);
    CHECK (((ECA__c_zor_spec *) ((ECA_string *) empty)->Especial)->Ecount == 1);
}

static void test_strings_from_c (void) {
    char             text[] = "abc";
    /* Read before the string is made, so that the 4 bytes of its copy are counted. */
    size_t           bytes = RT_area_bytes;
    OBJREF           s = RTC2_from_c (TEXT (text)), other;
    ECA__c_zor_spec *area = ((ECA_string *) s)->Especial;

    CHECK (RTC2_from_c (NULL) == VOIDREF);
    CHECK (area->Estore != text && !area->Elit && area->Ecount == 4);
    CHECK (strcmp (area->Estore, "abc") == 0);
    CHECK (RT_area_bytes == bytes + 4);
    text[0] = 'x';
    CHECK (strcmp ((char *) RTC2_c_text (s), "abc") == 0);

    /* Only objects of class string itself give a text. */
    CHECK (RTC2_c_text (VOIDREF) == NULL);
    CHECK (RTC2_c_text (RTC6_create (5)) == NULL);
    other = RTMM_create (&EECD_string);
    CHECK (RTC2_c_text (other) == NULL);
}

static void test_text_operations (void) {
    CHARACTER text[] = "Mixed Case 9z";
    char      long_text[5000];

    /* Each step is (5 * h + 3 * byte) % 199151: 291 after "a", 1749 after "b", 9042 after "c". */
    CHECK (RTC2_hash_code (TEXT ("abc")) == 9042);
    CHECK (RTC2_hash_code (TEXT ("")) == 0);
    /* Bytes of 255 over a long text would show a sum that overflows or a byte taken as negative. */
    memset (long_text, 0xff, sizeof long_text - 1);
    long_text[sizeof long_text - 1] = '\0';
    CHECK (RTC2_hash_code (TEXT (long_text)) >= 0 && RTC2_hash_code (TEXT (long_text)) < 199151);
    /* The byte-by-byte definition, over texts of every length up to 100 of bytes up to 255. */
    for (int n = 0; n <= 100; n++) {
        INTEGER h = 0;
        for (int k = 0; k < n; k++) {
            /* The remainder is 0 to 254, so the bytes are 1 to 255 and no null ends the text
               early. */
            long_text[k] = (char) (255 - (k * 37) % 255);
            h = (5 * h + 3 * (unsigned char) long_text[k]) % 199151;
        }
        long_text[n] = '\0';
        CHECK (RTC2_hash_code (TEXT (long_text)) == h);
    }

    /* NULL sorts before every text, even the empty one, and equals itself. */
    CHECK (!RTC2_less (NULL, NULL) && RTC2_less (NULL, TEXT ("")) && !RTC2_less (TEXT (""), NULL));
    CHECK (RTC2_compare (NULL, NULL) == 0 && RTC2_compare (NULL, TEXT ("a")) == -1);
    CHECK (RTC2_compare (TEXT ("a"), NULL) == 1);
    CHECK (RTC2_compare (TEXT ("abc"), TEXT ("abd")) == -1 &&
           RTC2_compare (TEXT ("b"), TEXT ("abc")) == 1);
    CHECK (RTC2_compare (TEXT ("abc"), TEXT ("abc")) == 0 &&
           !RTC2_less (TEXT ("abc"), TEXT ("abc")));
    /* 0xc8 is 200, above 97 for "a"; as a signed char it would be -56 and sort first. */
    CHECK (RTC2_less (TEXT ("a"), TEXT ("\xc8"))); /* bytes compare unsigned */

    RTC2_to_upper (text);
    CHECK (strcmp ((char *) text, "MIXED CASE 9Z") == 0);
    RTC2_to_lower (text);
    CHECK (strcmp ((char *) text, "mixed case 9z") == 0);
    RTC2_to_upper (NULL);
    RTC2_to_lower (NULL);
}

static void test_byte_primitives (void) {
    CHARACTER a[8] = "ab", b[8] = {0x80, 0}, c[8];

    CHECK (OS_memcmp (b, a, 1) == 1 && OS_memcmp (a, b, 1) == -1 && OS_memcmp (a, b, 0) == 0);
    CHECK (OS_strcmp (b, a) == 1 && OS_strcmp (a, a) == 0);
    /* The result 3 counts the closing null, which OS_strlen leaves out. */
    CHECK (OS_strcpy (c, a) == 3 && strcmp ((char *) c, "ab") == 0);
    OS_strcat (c, TEXT ("cd"));
    CHECK (OS_strlen (c) == 4);
    OS_memset (c, 'z', 2);
    /* Overwrites only "cd"; the null that OS_strcat put at c[4] still ends the text. */
    OS_memcpy (c + 2, TEXT ("yy"), 2);
    CHECK (strcmp ((char *) c, "zzyy") == 0);
    CHECK (RT_char_code ((CHARACTER) 200) == 200);
}

static void tests (void) {
    test_literal_strings ();
    test_strings_from_c ();
    test_text_operations ();
    test_byte_primitives ();
}

int main (int argc, char **argv) { return run_library_tests (argc, argv, NULL, tests); }
