#include "app/FrmSobre.h"
