// The notices of the results view that the user can switch off.
#pragma once

#include "ui/NoticeDlg.h"

/** A text filter now hides results. */
inline constexpr SNotice kFilterNotice{
    "过滤器通知", "注意：这个报告窗口过滤器忙碌。禁用过滤器并重新查看所有记录，请在程序工具栏点击“清除”按钮。",
    "NoFilterWarnings"};

/** Smart marking met files of one time in a group and could not tell older from newer. */
inline constexpr SNotice kSmartMarkingNotice{
    "精确标记通知", "注意：精确标记不能确定在一些重复文件组内 旧的/新的 文件，它们有同样的 日期/时间 标记。",
    "NoSmartMarkingWarnings"};
