#include "globals.h"

#include "messages.h"

::messages& globals::messages() {
    static ::messages* object = nullptr;
    return once(object);
}
