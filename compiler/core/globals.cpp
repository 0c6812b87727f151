#include "globals.h"

#include "messages.h"
#include "sigdb.h"

::messages& globals::messages() {
    static ::messages* object = nullptr;
    return once(object);
}

::sigdb& globals::sigdb() {
    static ::sigdb* object = nullptr;
    return once(object, &::sigdb::make);
}
