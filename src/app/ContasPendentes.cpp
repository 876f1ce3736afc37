#include "app/ContasPendentes.h"
