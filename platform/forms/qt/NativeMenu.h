/*
 * Guarded pointers to the Qt bar and action behind menus.
 */
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QPointer>

struct NativeMenuBar {
  QPointer<QMenuBar> bar;
};

struct NativeMenuItem {
  QPointer<QAction> action;
};
