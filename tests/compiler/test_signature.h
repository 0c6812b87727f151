// A record of the shape of a signature, a result type code and the argument type codes, for
// the tests of the stores that keep signatures.
#pragma once

#include <cstdint>
#include <vector>

#include "record_codec.h"

struct test_signature : persistent {
    std::vector<int32_t> arguments;
    int32_t result = 0;
    const char *class_name() const override { return "test_signature"; }
    void write(record_writer &w) const override {
        w.integers(arguments);
        w.integer(result);
    }
    void read(record_reader &r) override {
        arguments = r.integers();
        result = r.integer();
    }
};

inline persistent_class<test_signature> test_signature_registered("test_signature", "arguments result");
