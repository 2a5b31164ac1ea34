#pragma once
// The fixture of the scene log and vault save tests: a profile object on an
// open rail of two lines (taken from its parent), and the store's vault
// path.
#include <string>

#include "cell/StringCell.h"
#include "objects/ObjectsFixture.h"
#include "objects/ProfileNObj.h"
#include "objects/ProfileNurbs.h"
#include "options/VaultOpt.h"
#include "support/ProfileRails.h"

class ProfileOnRailTest : public objfix::TreeObjectTest<ProfileNObj, ProfileNurbs> {
 protected:
  ProfileNObj& Profile() {
    auto* rails = new Nurbs;
    railfix::AddPolyline(*rails, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false);
    ObjWrap& p = Parent(rails);
    ProfileNObj& e = Of(Object(&p, "Profile"));
    // Takes the rail from the parent.
    e.ClearChangedRec();
    return e;
  }
  static StringCell& PathCell() {
    return *OptHolder().Get()->MemberValue<VaultOpt>(Opt::kVault)->MemberValue<StringCell>(
        VaultOpt::kPath);
  }
  static void SetPath(const std::string& text) { PathCell().value.Set(text.c_str()); }
  static std::string GetPath() { return PathCell().value.GetText(); }
};
