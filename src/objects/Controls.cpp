/*
 * Anchors the abstract adapter's virtual destructor in one source file.
 */
#include "objects/Controls.h"

Controls::~Controls() = default;
