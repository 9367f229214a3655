#include "core/mainwindowinterface.h"

MainWindowInterface::~MainWindowInterface() = default;
