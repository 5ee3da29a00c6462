// The headers nearly every widget test reads, compiled once for all of them (see zamo_test in
// tests/CMakeLists.txt). Only headers that do not change with the program's code.
#pragma once

#include "TestPchCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>
