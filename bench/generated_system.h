// The generated system of the benchmarks: classes K<i> and G<i> (see class_text) and the root
// class MAIN that names every K class, as class texts.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Class Ki: every tenth a generic class Gi [T], the others heirs of the class before them
// (chains of ten), each with attributes, routines with loops and conditionals, and clients of
// the library and of the generic classes with basic and reference actuals.
std::string class_text(int i) {
    std::ostringstream t;
    bool generic = i % 10 == 0;
    std::string name = generic ? "G" + std::to_string(i) : "K" + std::to_string(i);
    t << "class " << name << (generic ? " [T]" : "") << "\n";
    if (!generic && i % 10 == 1) t << "inherit\n    COMPARABLE\n";
    if (!generic && i % 10 != 1) t << "inherit\n    K" << i - 1 << " redefine make end\n";
    t << "creation\n    make\nfeature\n";
    t << "    count" << i << ": INTEGER\n    name" << i << ": STRING\n    ratio" << i << ": REAL\n";
    t << "    letter" << i << ": CHARACTER\n    done" << i << ": BOOLEAN\n    limit" << i
      << ": INTEGER is 100\n";
    t << "    items" << i << ": LIST [INTEGER]\n    table" << i << ": HASH_TABLE [STRING, STRING]\n";
    if (generic)
        t << "    item: T\n";
    else
        t << "    box" << i << ": G" << (i / 10 + 1) * 10 << " [INTEGER]\n    refs" << i << ": G"
          << (i / 10 + 1) * 10 << " [STRING]\n";
    t << "    make is\n        do\n            !!items" << i << ".make (False)\n            count" << i
      << " := 0\n        end\n";
    for (int r = 0; r < 4; r++) {
        t << "    r" << i << "_" << r << " (a, b: INTEGER; s: STRING): INTEGER is\n";
        t << "        require\n            a >= 0\n        local\n            j, k: INTEGER\n            io: "
             "BASIC_IO\n";
        t << "        do\n            from\n                j := a\n            until\n                j > "
             "b\n            loop\n";
        t << "                if j \\\\ 2 = 0 then\n                    k := k + j * " << r << "\n";
        t << "                elseif j \\\\ 3 = 0 then\n                    k := k - j\n                "
             "else\n";
        t << "                    k := k + 1\n                end\n                j := j + 1\n            "
             "end\n";
        t << "            Result := k + count" << i
          << "\n        ensure\n            Result >= 0 or else a > b\n";
        t << "        end\n";
    }
    if (!generic && i % 10 == 1)
        t << "    infix \"<\" (other: like Current): BOOLEAN is do Result := count" << i << " < 0 end\n";
    t << "end\n";
    return t.str();
}

std::string root_text(int class_count) {
    std::ostringstream t;
    t << "class MAIN\ncreation\n    make\nfeature\n";
    for (int i = 1; i <= class_count; i++)
        if (i % 10 != 0) t << "    k" << i << ": K" << i << "\n";
    t << "    make is\n        local\n            io: BASIC_IO\n        do\n            !!io\n";
    t << "            io.put_string (\"hello%N\")\n        end\nend\n";
    return t.str();
}

// The system's class texts in dir/src and its description dir/prog.pdl: the program prog over
// the kernel, the containers and src.
void write_generated_system(const std::filesystem::path &dir, int class_count) {
    std::filesystem::create_directories(dir / "src");
    for (int i = 1; i <= class_count; i++) {
        std::string name = i % 10 == 0 ? "g" + std::to_string(i) : "k" + std::to_string(i);
        std::ofstream(dir / "src" / (name + ".e")) << class_text(i);
    }
    std::ofstream(dir / "src/main.e") << root_text(class_count);
    std::ofstream(dir / "prog.pdl") << "program prog root main : \"make\" cluster \"$KESTAVIN/library/kernel\" end "
                                       "\"$KESTAVIN/library/containers\" end \"src\" end end\n";
}

}  // namespace
