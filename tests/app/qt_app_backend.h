#pragma once
// The one Qt backend of the app tests, on Qt's offscreen platform; made on
// first use and kept for the life of the test program.

#include <cstdlib>

#include "framework/qt/qt_backend.h"

inline fw::qt::QtBackend& qt_backend() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static fw::qt::QtBackend* b = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new fw::qt::QtBackend(argc, argv);
    }();
    return *b;
}
