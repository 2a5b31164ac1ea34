#pragma once
// Replays a view's kept drawing pass into a picture of the view's frame.
#include "DrawLog.h"
#include "ViewProjection.h"
#include "headless/Picture.h"

namespace headless {

class DocumentNode;

// The frame over the fixed background, then in record order: pens set the
// colour (round(255 c) per channel), lines and world-space quads' outlines
// are Bresenham lines between rounded ends, markers of size s filled squares
// of side 2s + 1, screen-space quads their bitmap nearest-neighbour in the
// rounded box, blended over by its alpha. Texts draw nothing. A null record
// gives the background alone. With a document, its visible geometry as the
// OBJ export collects it comes first: polygon edges and line runs projected
// through the view, 1 px lines in grey 128.
Picture RenderView(const DrawLog::ViewRecord* record, const ViewProjection& projection,
                   const DocumentNode* geometry = nullptr);

}  // namespace headless
