/* Every name of "eiffel.h", used as generated code and the library's externals use them: the
   header is the contract that each generated file compiles against. */
#define EPROFILE
#include "eiffel.h"

/* Puts the names of the run-time header to use in C code shaped like a generated class and its
   start-up. ST1 fills the descriptor ECD_sample, copies it to EECD_sample and hands the pair to
   the run-time library; E8193 is a routine of that class with a frame, a recovery point and an
   epilogue. main starts the library, calls ST1 between RTMM_init and RTMM_run, goes through the
   library's calls and reaches E8193 through selectors. Many results are added into one integer, so
   their types must convert to it. */
typedef struct {
    INTEGER Ecount;
    REAL Ereal;
    CHARACTER Echar;
    BOOLEAN Eflag;
    POINTER Eptr;
    OBJREF Enext;
} ECA_sample;

ECDESC ECD_sample, EECD_sample;
static BOOLEAN EFclass = false;
/* The row count 2 is passed by hand with this table to RTC11_inspect in E8193, so adding or
   dropping a row here must change that argument too. */
ETABLE TAB1[] = {{1, 0, 9}, {2, 10, 10}};

INTEGER E8193(RTF *_cf, OBJREF _a0, INTEGER _a1);
void ST1(INTEGER d);

void ECR1(OBJREF obj) { ((ECA_sample *)obj)->Enext = VOIDREF; }

static void hook(RTF *_cf, OBJREF current) {
    (void)_cf;
    (void)current;
}

/* The post-retrieve hook of an array class: a procedure, like ra_zor_spec. */
static void retrieved(RTF *_cf, OBJREF current) {
    (void)_cf;
    (void)current;
}

void ST1(INTEGER d) {
    ECA_sample p;
    ECDESC *cd = &ECD_sample, *ecd = &EECD_sample;

    cd->f1 = (INTEGER)1;
    cd->f2 = d;
    cd->f3 = sizeof(ECA_sample);
    cd->f12 = "sample";
    cd->f6 = false;
    cd->f13 = (void (*)(OBJREF))ECR1;
    /* Two assignments in a row show that the field's type accepts the library's RT_null as well as
       a hook of the class; the second value stays. */
    cd->f14 = RT_null;
    cd->f14 = hook;
    /* Before C23 the empty parentheses leave the parameters open, which keeps this null pointer
       compatible with a function pointer type that has parameters. */
    cd->f15 = (void (*)())0;
    cd->f15 = retrieved;
    (cd->f7)[0] = &cd->f6;
    cd->f20 = (char *)" irbcpo";
    /* A table of one byte offset: subtracting the record's address from that of Ecount gives 0, as
       Ecount is the first member. The local p lends its addresses and is not read. */
    cd->f21 = (INTEGER *)OS_alloc(((INTEGER)1) * sizeof(INTEGER));
    (cd->f21)[0] = (INTEGER)(((CHARACTER *)&(p.Ecount)) - ((CHARACTER *)&p));
    cd->f22 = (char **)OS_alloc(((INTEGER)1) * sizeof(char *));
    cd->f5 = (INTEGER *)0;
    cd->f8 = (ECDESC **)0;
    cd->f9 = &EECD_sample;
    cd->f10 = (char **)0;
    cd->f11 = (BOOLEAN **)0;
    cd->f4 = 0;
    /* The copy comes after the last field of cd is set, so that ecd gets them all; then f6 is the
       one field made different. f7[0] of both descriptors leads to the f6 of ECD_sample. */
    OS_memcpy((CHARACTER *)ecd, (CHARACTER *)cd, (INTEGER)sizeof(ECDESC));
    ecd->f6 = true;
    RTMM_notify(cd, ecd);
}

/* The number is a routine seed, name code times 8192 plus class code: 1 * 8192 + 1 = 8193, in
   keeping with the class code 1 that ST1 stores in f1. */
INTEGER E8193(RTF *_cf, OBJREF _a0, INTEGER _a1) {
    RT_jmp_buf *_env;
    OBJREF _o[2];
    RTF _mf;
    INTEGER _i0 = 0;

    /* Both slots are VOIDREF before RTF_sl takes the array, so the frame holds no indeterminate
       reference. The count 2 must equal the size of _o. */
    _o[0] = _o[1] = VOIDREF;
    RTF_sl(2, _o, _cf);
    RTF_sc;
    RTF_sn("sample.f");
    if (EFclass && RTF_ic && RTF_inv && !EFrec) RDIC;
    REIC;
    if (EFsysval) RTC11_typecheck(&ECD_sample, _a0, "sample.f", 0);
    /* The format has one letter per traced value, "o" for the object _a0 and "i" for the integer
       _a1; an empty format, as in the last RTTR2 below, takes no values. */
    RTTR1("sample.f", "oi", _a0, _a1);
    RTF_sg;
    RTF_sr;
    _env = RTC4_push();
    /* setjmp gives 0 on the way in and nonzero when a raise jumps back here; the frame is then
       restored before the failure is passed on. */
    if (setjmp(_env)) {
        RTF_restore;
        RTC4_fail();
    }
    ESLINE(12);
    _o[0] = RTC3_make((INTEGER)12);
    _o[1] = RTC3_l_make((CHARACTER *)"1010");
    RTC3_reset(_o[0]);
    _o[0] = RTC11_assign(&EECD_sample, _o[1]);
    /* The comma operator raises RTMM_stop before the creating call runs, and the call's result is
       what is assigned. The first argument counts the elements that follow the descriptor, here 2. */
    _o[1] = (RTMM_stop++, RTCA_mi((INTEGER)2, &ECD_sample, (1), (_a1)));
    _o[1] = (RTMM_stop++, RTCA_mc((INTEGER)1, &ECD_sample, ((CHARACTER)200)));
    _o[1] = (RTMM_stop++, RTCA_mr((INTEGER)1, &ECD_sample, (0.5)));
    _o[1] = (RTMM_stop++, RTCA_mb((INTEGER)1, &ECD_sample, (true)));
    _o[1] = (RTMM_stop++, RTCA_ma((INTEGER)1, &ECD_sample, (_a0)));
    _o[1] = RTC2_create((CHARACTER *)"text");
    /* The length is given because the text holds a null byte: counting up to the first null would
       give 1 instead of 3. */
    _o[1] = RTC2_literal((CHARACTER *)"a\000b", 3);
    _o[1] = RTC11_reverse_assign(&ECD_sample, _o[0]);
    _o[1] = RTC11_expand(_o[0]);
    _i0 = RTC11_is_equal(_o[0], _o[1]) ? 1 : 0;
    _i0 += RTC11_inspect(TAB1, 2, _a1);
    _o[1] = RTC6_create(RTTC_O2I(RTC6_create(_a1)));
    _o[1] = RTC7_create(RTTC_O2C(RTC7_create((CHARACTER)'x')));
    _o[1] = RTC8_create(RTTC_O2B(RTC8_create(true)));
    _o[1] = RTC9_create(RTTC_O2R(RTC9_create(1.5)));
    _i0 += RTC6_power(_a1, 2) + (INTEGER)RTC9_power(2.0, 3);
    _i0 += c_bit_and(_a1, 3) + c_bit_or(_a1, 4) + c_bit_not(_a1);
    _i0 += ECNR(_a0) + (ECDP(_a0) == &ECD_sample) + ECTYPE(_a0) + (RTMM_HDR(_a0)->epoch != 0);
    if (_i0 < 0) RTC4_raise((CHARACTER *)"sample.f", (CHARACTER *)"tag", PRECONDITION, _a0);
    if (_i0 < -1) RTC4_report((CHARACTER *)"sample.f", (CHARACTER *)"tag", POSTCONDITION, _a0);
    _i0 += CLASS_INVARIANT + LOOP_VARIANT + LOOP_INVARIANT + CHECK_INSTRUCTION + INVALID_INSPECT_VALUE +
            VOID_CALL_TARGET;
    /* Matches RTC4_push on the normal path. It must come before the return, because jumping to a
       setjmp whose function has returned is undefined. */
    RTC4_pop();
    RTTR2("sample.f", "i", _i0);
    RTTR2("sample.p", "");
    RTF_return;
    return _i0;
}

/* Selector results are cast to the function-pointer type of their result. */
INTEGER selectors(OBJREF x) {
    /* Just i points to a function and is called; the other six are null and merely compared, so
       they add 0 to the sum. */
    EPI i = (EPI)E8193;
    EPR r = (EPR)0;
    EPC c = (EPC)0;
    EPB b = (EPB)0;
    EPP p = (EPP)0;
    EPO o = (EPO)0;
    EPV v = (EPV)0;
    RTF frame;

    return i(&frame, x, 1) + (r != 0) + (c != 0) + (b != 0) + (p != 0) + (o != 0) + (v != 0);
}

/* What the start-up and the library's externals call. */
int main(int argc, char **argv, char **envp) {
    RTF root;
    OBJREF x;
    INTEGER h;
    char local;
    RST3_writer w;
    RST3_reader r;

    (void)envp;
    RT_start(argc, argv);
    RTMM_init();
    RTsjp(&local);
    ST1((INTEGER)0);
    RTMM_run();
    RTMM_set_root(&root);
    RTMM_collection_off();
    RTMM_collection_on();
    x = RTMM_create(RTMM_class_by_name("sample", true));
    RTMM_protect(&x, 1);
    x = (OBJREF)RTMM_descriptors[2];
    OS_free(OS_realloc(OS_malloc(8), 16));
    RT_set_exit_hook((void (*)(void))0);
    RT_catch_signal(10037);
    RT_raise_on_signal(10037);
    h = RT_last_signal() + RTFM_handle_limit;
    h = RTFM_open("file", "rw", true);
    RTFM_write(h, "x", 1);
    RTFM_seek(h, 0);
    h += RTFM_read(h, &local, 1) + RTFM_size(h) + RTFM_file_size(h);
    struct RST3_control *control = RTFM_object_header(h);
    RTMM_header *header = RTMM_HDR(x);

    h += (control != 0) + (header->link != 0) + (INTEGER)header->pad + TAB1[0].lower + TAB1[0].upper;
    h += root.count + root.stop + root.rec + (root.refs != 0) + (root.link != 0);
    h += (w.buffer != 0) + w.offset + (r.window != 0) + r.window_length;
    (void)RTFM_path(h);
    (void)RTFM_is_open("file");
    RTFM_connect_object_file(h);
    h += RST3_lookup_key(h, 1);
    RST3_remove_key(h, 1);
    h += RST3_class_id(h, "sample", "count") + RST3_HEAD + RST3_COMPRESS_LIMIT;
    (void)RST3_class_name(h, 1);
    (void)RST3_class_layout(h, 1);
    /* The last argument announces 4 bytes, the number that the RST3_write between begin and end
       delivers. */
    RST3_begin_record(&w, h, 1, 1, 4);
    RST3_write(&w, "abcd", 4);
    RST3_end_record(&w);
    RST3_put_record(h, 2, (const unsigned char *)"", 0);
    if (RST3_open_record(&r, h, 1)) {
        RST3_read(&r, &local, 1);
        h += RST3_read_integer(&r);
    }
    RST3_put(h, x, 3);
    x = RST3_get(h, 3);
    h += RST3_put_class(h, &ECD_sample);
    (void)RST3get_class(h, 1);
    RT_file_connect(h, x);
    RT_file_read_item(h, x, 1);
    RT_file_write_item(h, x, 1);
    RT_file_read_range(h, x, (POINTER)0, 1, 2);
    RT_file_write_range(h, x, (POINTER)0, 1, 2);
    h += RT_file_count(h, x);
    RT_file_close(h);
    RTFM_close(h);
    RTFM_close_all();
    RTFS_add_file("f", "rw.rw.rw");
    h += RTFS_file_exists("f") + RTFS_file_count("f") + (INTEGER)RTFS_file_time("f");
    (void)RTFS_file_perm("f");
    h += RTFS_has_readperm("f") + RTFS_same("f", "f") + RTFS_same_path("f", "g");
    RTFS_copy_file("f", "g");
    RTFS_rename_file("g", "h");
    RTFS_remove_file("h");
    RTFS_add_cluster("c", "lm.lm.lm");
    h += RTFS_cluster_exists("c") + RTFS_has_listperm("c");
    RTFS_change_cluster(RTFS_current_cluster());
    RTFS_open_cluster("c", true);
    (void)RTFS_read_cluster();
    RTFS_close_cluster();
    (void)RTFS_temp_name();
    (void)RTFS_path_join(RTFS_path_prefix("a/b"), RTFS_path_suffix("a/b"));
    (void)RTFS_absolute_path("a");
    h += selectors(x);
    RT_set_exit_code(h == 0);
#ifdef EPROFILE
    /* EPROFILE is defined ahead of the include at the top, so this call is part of the compiled
       text. */
    _eprof_end();
#endif
    RT_end((INTEGER)0);
    return (int)RT_exit_code;
}
