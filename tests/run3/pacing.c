/* The collector's pacing: a program that grows a linked list while it makes many short-lived
   objects is marked about once per its live size allocated, so the number of collections
   falls as the live size grows for the same allocations, and every live node keeps its
   attributes; owned storage of live areas counts as live. */
#include "runtime.h"
#include "generated_form.h"
#include "check.h"

typedef struct {
    INTEGER Ecount;
} ECA_root;
typedef struct { /* blocks of 40 bytes */
    OBJREF  Enext;
    INTEGER Esquare;
    INTEGER Etag;
    INTEGER Evalue;
} ECA_node;
typedef struct { /* blocks of 32 bytes */
    OBJREF  Elink;
    INTEGER Evalue;
} ECA_temp;
typedef struct {
    INTEGER   Ecount;
    CHARACTER Eexchg;
    BOOLEAN   Elit;
    POINTER   Estore;
} ECA__c_zor_spec;

ECDESC ECD_root, EECD_root, ECD_node, EECD_node, ECD_temp, EECD_temp, ECD__c_zor_spec,
        EECD__c_zor_spec;

void ECR2 (ECA_node *obj) { obj->Enext = VOIDREF; }
void ECR3 (ECA_temp *obj) { obj->Elink = VOIDREF; }
void ECR4 (ECA__c_zor_spec *obj) { obj->Estore = (POINTER) 0; }

void ST1 (INTEGER d)
{
    ST_BEGIN (1, root, "root");
    ST_END;
}

void ST2 (INTEGER d)
{
    ST_BEGIN (2, node, "node");
    cd->f13 = (void (*) (OBJREF)) ECR2;
    ST_ATTRIBUTES (4, " oiii");
    ST_ATTRIBUTE (0, Enext, "next");
    ST_ATTRIBUTE (1, Esquare, "square");
    ST_ATTRIBUTE (2, Etag, "tag");
    ST_ATTRIBUTE (3, Evalue, "value");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Enext);
    ST_END;
}

void ST3 (INTEGER d)
{
    ST_BEGIN (3, temp, "temp");
    cd->f13 = (void (*) (OBJREF)) ECR3;
    ST_ATTRIBUTES (2, " oi");
    ST_ATTRIBUTE (0, Elink, "link");
    ST_ATTRIBUTE (1, Evalue, "value");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Elink);
    ST_END;
}

void ST4 (INTEGER d)
{
    ST_BEGIN (4, _c_zor_spec, "_c_zor_spec");
    cd->f13 = (void (*) (OBJREF)) ECR4;
    ST_ATTRIBUTES (4, " icbp");
    ST_ATTRIBUTE (0, Ecount, "count");
    ST_ATTRIBUTE (1, Eexchg, "exchg");
    ST_ATTRIBUTE (2, Elit, "lit");
    ST_ATTRIBUTE (3, Estore, "store");
    ST_END;
}

static void start (void) {
    ST1 ((INTEGER) 0);
    ST2 ((INTEGER) 0);
    ST3 ((INTEGER) 0);
    ST4 ((INTEGER) 0);
}

enum { TEMPORARIES = 2000000 };

static BOOLEAN list_intact (OBJREF head, INTEGER n) {
    for (INTEGER i = n; i >= 1; i--, head = ((ECA_node *) head)->Enext) {
        ECA_node *node = head;
        if (head == VOIDREF || ECTYPE (head) != 4 || node->Evalue != i ||
            node->Esquare != i * i % 65521 || node->Etag != -i)
            return false;
    }
    return head == VOIDREF;
}

/* Grows a list to n nodes, making the same number of temporaries in all, spread evenly over
   the nodes; the collections that ran meanwhile. */
static size_t grow_list (RTF *_cf, INTEGER n, BOOLEAN *intact) {
    OBJREF _o[2];
    RTF    _mf;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);
    size_t before = RTMM_collections ();
    for (INTEGER i = 1; i <= n; i++) {
        _o[1] = RTMM_create (&ECD_node);
        ECA_node *node = _o[1];
        node->Enext = _o[0];
        node->Evalue = i;
        node->Esquare = i * i % 65521;
        node->Etag = -i;
        _o[0] = _o[1];
        for (INTEGER k = 0; k < TEMPORARIES / n; k++) {
            _o[1] = RTMM_create (&ECD_temp);
            ((ECA_temp *) _o[1])->Evalue = k;
        }
    }
    size_t ran = RTMM_collections () - before;
    *intact = list_intact (_o[0], n);
    RTF_return;
    return ran;
}

static void test_falling_collections (RTF *_cf) {
    BOOLEAN small_intact, large_intact;
    size_t  small = grow_list (_cf, 10000, &small_intact);
    size_t  large = grow_list (_cf, 40000, &large_intact);
    CHECK (small_intact && large_intact);
    CHECK (large > 0);
    CHECK (large < small);
}

/* A live area of 4 MB: the temporaries' 64 MB (2 million blocks of 32 bytes) are marked for
   about 32 times, once per half the live size made, not once per chunk that runs dry. */
static void test_area_storage_live (RTF *_cf) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    _o[0] = RTMM_create (&ECD__c_zor_spec);
    RT_area_make (_o[0], 4 << 20);
    RTMM_collect ();
    size_t before = RTMM_collections ();
    for (INTEGER k = 0; k < TEMPORARIES; k++) RTMM_create (&ECD_temp);
    size_t ran = RTMM_collections () - before;
    CHECK (ran > 0 && ran < 40);
    CHECK (RTMM_HDR (_o[0])->epoch == RTMM_epoch && zor_count (_o[0]) == 4 << 20);
    RTF_return;
}

void E_make (RTF *_cf, OBJREF _a0) {
    RTF _mf;
    (void) _a0;
    RTF_sl (0, (OBJREF *) 0, _cf);
    test_falling_collections (&_mf);
    test_area_storage_live (&_mf);
    RTF_return;
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    int result = eiffel_run (&ECD_root);
    return result != 0 ? result : check_result ();
}
