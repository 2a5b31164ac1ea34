#pragma once
// Host types that plug-in signatures name before their own header is needed.
namespace cinema {

class Document;
class HostNode;
class HostObject;
class HostBitmap;
class HostFile;
class HostObjectArray;
class ParamSet;
class ParamValue;
struct ElemId;
class View;
class ViewWindow;
class Description;
class DrawInfo;
class DrawHelp;
class HierarchyHelp;
class AliasTranslation;
class HostThread;
class CursorInfo;
class GeModalDialog;

}  // namespace cinema
