// The shared objects of the passes and code generators, one per run, each
// made at its first use, beside those of mgrs.
#pragma once

#include "mgrs.h"

class messages;
class sigdb;

class globals : public mgrs {
public:
    // Bare: the driver fills the table with messages::make.
    static ::messages& messages();
    // Opens the signature store of the group directory at its first use.
    static ::sigdb& sigdb();
};
