// What the type and feature nodes report to pass 3 while it adapts a feature to a client or
// checks a manifest array's conformance: the symbol table keeps the anchors of the feature last
// adapted, the class being translated the descriptors its C file declares and the classes
// whose parents its conformance checks read. Pass 3 defines
// these (in symtab.cpp and i_class.cpp), so the front end names nothing of the back end.
#pragma once
#include <cstdint>

namespace adaptation {

// The formal argument (by position) that the type being adapted is anchored to, or -1.
void set_current_anchor(int32_t i);
// The result type is anchored as the type just adapted.
void set_result_anchor();
// Formal argument i is anchored as the type just adapted.
void add_anchor(int32_t i);
// The C file of the class being translated declares the descriptor of class c.
void add_classdesc(int32_t c);
// A conformance check read the parent types of class c: the class being translated depends
// on them.
void parents_read(int32_t c);

}  // namespace adaptation
