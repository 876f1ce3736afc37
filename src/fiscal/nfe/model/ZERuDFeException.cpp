#include "fiscal/nfe/model/ZERuDFeException.h"
// The family is header-only; this unit keeps the one-pair-per-unit layout of the tree.
