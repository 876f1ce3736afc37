// Every test program finds its data through the environment that the test run sets
// (ZEDMAR_TEST_DATA, ZEDMAR_SOURCE_ROOT, ZEDMAR_TEST_WORK, ZEDMAR_TEST_DB_DIR, ZEDMAR_HOME,
// ZEDMAR_SEGREDOS). Started by hand,
// from any folder, it has none of them: the folders fixed at build time stand in for the
// missing ones before main() runs. Compiled into each test program with its own folders.
#include <cstdlib>

namespace {

const bool pathsApplied = [] {
    // The last argument 0 keeps a value the environment already has.
    setenv("ZEDMAR_TEST_DATA", ZEDMAR_TEST_DATA_DIR, 0);
    setenv("ZEDMAR_SOURCE_ROOT", ZEDMAR_SOURCE_ROOT_DIR, 0);
    setenv("ZEDMAR_TEST_WORK", ZEDMAR_TEST_WORK_DIR, 0);
    // Never the user's installation or keyring, as under ctest.
    setenv("ZEDMAR_HOME", ZEDMAR_TEST_WORK_DIR "/home", 0);
    setenv("ZEDMAR_SEGREDOS", "arquivo", 0);
#ifdef ZEDMAR_TEST_DB_DIR_PATH
    setenv("ZEDMAR_TEST_DB_DIR", ZEDMAR_TEST_DB_DIR_PATH, 0);
#endif
    return true;
}();

} // namespace
