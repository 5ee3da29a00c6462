// The headers most widget sources read, compiled once per target as a precompiled header
// (zamo_precompile in the top-level CMakeLists.txt). Only headers that do not change with the
// program's code; a source still includes what it uses, so that it builds without.
#pragma once

#include "PchCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
