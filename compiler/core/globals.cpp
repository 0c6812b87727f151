#include "globals.h"

#include "messages.h"
#include "universe.h"

::messages& globals::messages() {
    static ::messages* object = nullptr;
    return once(object);
}

::universe& globals::universe() {
    static ::universe* object = nullptr;
    return once(object);
}
