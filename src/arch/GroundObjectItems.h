#pragma once
// The host page items that the objects standing on a floor plan (floor,
// roof) share: detail, Phong, ground axis and the analysis switch, with the
// analysis items when the store shows them.
class Controls;
class NObj;

void AddGroundObjectItems(const NObj& object, Controls& controls);
