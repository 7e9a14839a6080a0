#include <gtest/gtest.h>

#include "base/scoped.h"

int wmain(int argc, wchar_t** argv) {
    ScopedCom com;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
