// Both directions of a paged relation kept in step.
#include "one2many.h"

// The layout names the fields in the order in which write and read take them.
static persistent_class<one2many> registered("one2many", "coimage image");

void one2many::make(int32_t modulus) {
    image = std::make_shared<pages>();
    image->make(modulus);
    coimage = std::make_shared<pages>();
    coimage->make(modulus);
}

// The pair (3, 9) goes into image as (3, 9) and into coimage as (9, 3).
void one2many::put(int32_t x, int32_t y) {
    image->put(x, y);
    coimage->put(y, x);
}

void one2many::remove(int32_t x, int32_t y) {
    image->remove(x, y);
    coimage->remove(y, x);
}

// Goes through remove pair by pair, so that coimage loses the mirrored pairs too.
void one2many::remove_all_from(int32_t x) {
    for (int32_t y : image->item(x)) remove(x, y);
}

// Merges two ascending lists: from 2 5 7 to 2 6 7, 2 is passed over, 5 removed, 6 put on reaching
// 7, and 7 passed over.
void one2many::set_image(int32_t x, const std::vector<int32_t> &ys) {
    std::vector<int32_t> old = image->item(x);
    auto at = ys.begin();
    for (int32_t y : old) {
        for (; at != ys.end() && *at < y; ++at) put(x, *at);
        if (at != ys.end() && *at == y)
            ++at;
        else
            remove(x, y);
    }
    for (; at != ys.end(); ++at) put(x, *at);
}

void one2many::remove_all_to(int32_t y) {
    for (int32_t x : coimage->item(y)) remove(x, y);
}

// A page tests both numbers of a pair, so the swapped copy goes too: code 5 takes out (8197, 3),
// as 8197 % 8192 is 5.
void one2many::remove_class(int32_t code) {
    image->remove_class(code);
    coimage->remove_class(code);
}

void one2many::flush() {
    image->flush();
    coimage->flush();
}

void one2many::write(record_writer &w) const {
    w.ref(coimage);
    w.ref(image);
}

void one2many::read(record_reader &r) {
    r.ref_required(coimage);
    r.ref_required(image);
}
