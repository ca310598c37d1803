// A shared library of the tests' own, loaded whole and refused when broken: it answers one known number.
extern "C" __attribute__((visibility("default"))) int GeminorLoadedModuleAnswer() { return 4711; }
