#include "Other_p.h"
#include "platform/kit/Kit.h"
