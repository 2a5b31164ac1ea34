/*
 * Fills the class registry with the cell module's classes in one pass: first the value, tag and
 * container cells by name, then the enumerations and messages by expanding their list macros. A
 * cell class that is neither in such a list nor named in the function is not registered by it.
 */
#include "cell/RegisterCellClasses.h"

#include "cell/AngleCell.h"
#include "cell/BTag.h"
#include "cell/BoolCell.h"
#include "cell/Cell.h"
#include "cell/CellEnums.h"
#include "cell/ClassContCell.h"
#include "cell/ContVec2DCell.h"
#include "cell/ContVec2FCell.h"
#include "cell/ContVec3DCell.h"
#include "cell/ContVec4DCell.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/DArPtCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/EtpsCell.h"
#include "cell/FlagsCell.h"
#include "cell/FloatCell.h"
#include "cell/FocusMessages.h"
#include "cell/HCell.h"
#include "cell/IdxCell.h"
#include "cell/IntCell.h"
#include "cell/LegacyTag.h"
#include "cell/RayDCell.h"
#include "cell/SceneMessages.h"
#include "cell/StringCell.h"
#include "cell/StringContCell.h"
#include "cell/Tag.h"
#include "cell/TagPathCell.h"
#include "cell/ToolMessages.h"
#include "cell/U64Cell.h"
#include "cell/Vec2DCell.h"
#include "cell/Vec2FCell.h"
#include "cell/Vec2ICell.h"
#include "cell/Vec3DCell.h"
#include "cell/Vec3DIoCell.h"
#include "cell/Vec4DCell.h"

// Bases stand ahead of the classes built on them, for example BTag before Tag and ClassContCell
// before StringContCell; keep to that when adding a class. The result is a constant true and says
// nothing about the single calls.
bool RegisterCellClasses() {
  Cell::Register();
  HCell::Register();
  BTag::Register();
  Tag::Register();
  LegacyTag::Register();
  FlagsCell::Register();
  IdxCell::Register();
  IntCell::Register();
  U64Cell::Register();
  FloatCell::Register();
  DblCell::Register();
  BoolCell::Register();
  DistCell::Register();
  AngleCell::Register();
  StringCell::Register();
  Vec2ICell::Register();
  Vec2FCell::Register();
  Vec2DCell::Register();
  Vec3DCell::Register();
  Vec4DCell::Register();
  RayDCell::Register();
  Vec3DIoCell::Register();
  ClassContCell::Register();
  StringContCell::Register();
  ContVec2FCell::Register();
  ContVec2DCell::Register();
  ContVec3DCell::Register();
  ContVec4DCell::Register();
  DArPntICell::Register();
  DArElemICell::Register();
  DArEtpCell::Register();
  DArEtpTDCell::Register();
  DArSEtpCell::Register();
  EtpsCell::Register();
  DArPtCell::Register();
  TagPathCell::Register();
  EnumICell::Register();
  // Each list macro applies the macro it is given to its names, so a message added to a scene list
  // is declared in its header and passed to registration here without an edit to this function.
  VALDO_CELL_ENUMS(VALDO_REGISTER_ENUM)
  VALDO_SCENE_MESSAGES(VALDO_REGISTER_MESSAGE)
  VALDO_FOCUS_MESSAGES(VALDO_REGISTER_MESSAGE)
  VALDO_TOOL_MESSAGES(VALDO_REGISTER_MESSAGE)
  return true;
}
