#pragma once
// The main window's controls as Ui::MainWindow (made by uic from
// mainwindow.ui), for code that works with MainWindow::controls().

#include "ui_mainwindow.h"
