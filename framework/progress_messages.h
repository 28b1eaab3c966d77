#pragma once
// The messages with which long operations move the bars of the progress
// windows, and the titles by which they find those windows. lParam is
// always 0. They are the platform's (platform/window_messages.h), so that
// code below the window layer posts the same numbers.

#include "framework/types.h"
#include "platform/window_messages.h"

namespace fw {

using winmsg::WM_PRG_POS;    // wParam: bar position; above the maximum fills the bar
using winmsg::WM_PRG_START;  // wParam: position where the current step starts
using winmsg::WM_PRG_END;    // wParam: position where it ends
using winmsg::WM_PRG_RANGE;  // wParam: the count that completes the step
using winmsg::WM_PRG_STEP;   // wParam: the count done within the step

using winmsg::PRG_FULL;
using winmsg::PRG_RANGE_UNKNOWN;

using winmsg::kComStsTitle;    // データ通信実行中
using winmsg::kFileMakeTitle;  // ファイル作成中
using winmsg::kLogGetTitle;    // 主装置ログ取得中

}  // namespace fw
