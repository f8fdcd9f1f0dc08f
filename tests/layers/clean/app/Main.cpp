#include "scan/Window.h"
#include "ui/Look.h"
