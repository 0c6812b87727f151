// A many-to-many relation between integers, kept in disk pages in both directions:
// the pair (x, y) is (x, y) in image and (y, x) in coimage.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "pages.h"

class one2many : public persistent {
public:
    std::shared_ptr<pages> coimage;
    std::shared_ptr<pages> image;

    void make(int32_t modulus);
    void put(int32_t x, int32_t y);
    void remove(int32_t x, int32_t y);
    // All y with (x, y), ascending; empty when there is none.
    std::vector<int32_t> image_of(int32_t x) { return image->item(x); }
    // All x with (x, y), ascending; empty when there is none.
    std::vector<int32_t> coimage_of(int32_t y) { return coimage->item(y); }
    void remove_all_from(int32_t x);
    // Makes ys (ascending, each once) the image of x, touching only the pairs that differ, so
    // that a relation given its old contents again has no page changed.
    void set_image(int32_t x, const std::vector<int32_t> &ys);
    void remove_all_to(int32_t y);
    void remove_class(int32_t code);
    // Hands the changed pages to the page manager; the owner calls it before it is stored.
    void flush();
    // A pair was added or removed in this run.
    bool changed() const { return image->changed || coimage->changed; }

    const char *class_name() const override { return "one2many"; }
    void write(record_writer &w) const override;
    void read(record_reader &r) override;
};
