// The script's edits of the object tree: naming, placing, framing and
// copying objects, single points, tags and materials.
#include <cmath>
#include <map>

#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/PointHostObject.h"
#include "cinema/PolygonHostObject.h"
#include "headless/HostMatrix.h"
#include "headless/HostText.h"

namespace headless {

namespace {

// A name with no 8-bit form: one unpaired surrogate.
maxon::HString Unconvertible() {
  // U+D800 opens a surrogate pair, and the length of 1 leaves out the second half it would need.
  const char16_t unit = 0xD800;
  maxon::HString text;
  text.SetUtf16(&unit, 1);
  return text;
}

// Walks the GetUp() chain from object to the top level. The walk starts at object itself, so an
// object counts as being under itself; a null object gives false.
bool IsUnder(const cinema::HostObject* object, const cinema::HostObject* ancestor) {
  for (; object; object = object->GetUp()) {
    if (object == ancestor) return true;
  }
  return false;
}

}  // namespace

// Turns a script word into an object, tag or material name. Just the bare word unconvertible gives
// the lone surrogate; the same word in quotes is ordinary text, so a script can still use it as a
// name.
bool ScenarioRunner::NameWord(const ScenarioWord& word, maxon::HString* out) {
  if (!word.quoted && word.text == "unconvertible") {
    *out = Unconvertible();
  } else {
    out->SetUtf8(word.text.c_str(), static_cast<std::int64_t>(word.text.size()));
  }
  return true;
}

// Checks that a script name may be bound. A name whose object is no longer found in the active
// document counts as free and may be bound again; a name whose object is still there fails the
// command.
bool ScenarioRunner::FreeScriptName(const std::string& name) {
  const auto it = objects_.find(name);
  if (it != objects_.end() && host_.FindObject(host_.ActiveDocument(), it->second)) {
    return Fail("object \"" + name + "\" exists");
  }
  return true;
}

// Binds a script name to an object that is already in the document, either the active one or the
// first whose name matches in tree order.
bool ScenarioRunner::CmdFind(const Words& w) {
  // find "<name>" [under <obj>] as <new> | find active as <new>
  if (w.size() < 4) return Fail("missing argument to find");
  // The two forms have exactly 4 or 6 words counting the command itself, so 5 words is an error
  // too. The fixed sizes make the indexed reads below valid.
  if (w.size() != 4 && w.size() != 6) return Fail("extra argument to find");
  if (w[w.size() - 2].text != "as") return Fail("expected \"as\" before the script name");
  if (w.size() == 6 && w[2].text != "under") return Fail("expected \"under\" or \"as\"");
  if (!EnsureDocument()) return false;
  cinema::Document* doc = host_.ActiveDocument();
  const std::string& bound = w.back().text;
  cinema::HostObject* found = nullptr;
  // The active form needs the bare word and no under clause. With quotes, or with under, the word
  // is searched for as a name.
  if (w.size() == 4 && !w[1].quoted && w[1].text == "active") {
    if (!(found = doc->GetActiveObject())) return Fail("no active object");
  } else {
    cinema::HostObject* root = nullptr;
    if (w.size() == 6 && !(root = Object(w[3]))) return false;
    maxon::HString name;
    NameWord(w[1], &name);
    // Tree order: the object, its children, then its next sibling.
    std::vector<cinema::HostObject*> stack;
    // With a root the search starts at its children, so the root itself can't match. Without one
    // it starts at the top level.
    for (cinema::HostObject* o = root ? root->GetDown() : doc->GetFirstObject(); o;
         o = o->GetNext()) {
      // Inserting at the front leaves the first sibling at the back of the vector, which is the
      // end the loop pops from.
      stack.insert(stack.begin(), o);
    }
    while (!stack.empty() && !found) {
      cinema::HostObject* o = stack.back();
      stack.pop_back();
      if (o->GetName() == name) found = o;
      std::vector<cinema::HostObject*> children;
      for (cinema::HostObject* c = o->GetDown(); c; c = c->GetNext()) children.push_back(c);
      // Children go on in reverse so that the first child is popped next. With top-level A and B,
      // and C under A, the stack goes from [B, A] to [B, C] to [B], which visits A, C, B.
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    if (!found) return Fail("no object named " + Quote(w[1].text));
  }
  if (!FreeScriptName(bound)) return false;
  // The binding holds the stable id and not the pointer, so each later use looks the object up
  // again and can notice that it has gone.
  objects_[bound] = found->GetStableId();
  return true;
}

bool ScenarioRunner::CmdRename(const Words& w) {
  if (!Arity(w, 2, 2) || !EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  maxon::HString name;
  NameWord(w[2], &name);
  object->SetName(name);
  return true;
}

// Moves an object in three stages: parse and check every word, unlink the object, then insert it
// at the new place. All failures come before Remove(), so a rejected command leaves the tree as it
// was.
bool ScenarioRunner::CmdReparent(const Words& w) {
  // reparent <obj> under <parent> [first | after <s>] | reparent <obj> top [first | after <s>]
  if (w.size() < 3) return Fail("missing argument to reparent");
  if (!EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  cinema::HostObject* parent = nullptr;
  std::size_t at = 3;
  std::string where = "top";
  if (w[2].text == "under" && !w[2].quoted) {
    if (w.size() < 4) return Fail("missing argument to reparent");
    if (!(parent = Object(w[3]))) return false;
    // Putting an object under itself or one of its descendants would make a loop in the tree, and
    // walks along GetUp() would not end.
    if (IsUnder(parent, object)) return Fail("cannot put \"" + w[3].text + "\" under itself");
    where = w[3].text;
    at = 4;
  } else if (w[2].text != "top" || w[2].quoted) {
    return Fail("expected \"under\" or \"top\"");
  }
  bool first = false;
  // Stays null for first, which inserts ahead of the other siblings.
  cinema::HostObject* pred = nullptr;
  if (at < w.size() && w[at].text == "first" && !w[at].quoted) {
    first = true;
    ++at;
  } else if (at < w.size() && w[at].text == "after" && !w[at].quoted) {
    if (at + 1 >= w.size()) return Fail("missing argument to reparent");
    if (!(pred = Object(w[at + 1]))) return false;
    // The predecessor must be a direct child of the new parent. For top, parent is null, so the
    // predecessor must itself be a top-level object. The moved object can't be its own predecessor
    // because it is about to be unlinked.
    if (pred == object || pred->GetUp() != parent) {
      return Fail("\"" + w[at + 1].text + "\" is not under \"" + where + "\"");
    }
    at += 2;
  }
  if (at < w.size()) return Fail("extra argument to reparent");
  object->Remove();
  // With neither first nor after, the object goes behind the last sibling. The search has to
  // follow Remove(): if the object was already last under this parent, the loop would otherwise
  // pick the object as its own predecessor.
  if (!first && !pred) {
    for (cinema::HostObject* o = parent ? parent->GetDown()
                                        : host_.ActiveDocument()->GetFirstObject();
         o; o = o->GetNext()) {
      pred = o;
    }
  }
  host_.ActiveDocument()->InsertObject(object, parent, pred, false);
  return true;
}

// Copies an object, places the copy right after its source under the same parent, and binds it to
// a new script name.
bool ScenarioRunner::CmdClone(const Words& w) {
  if (!Arity(w, 3, 3) || !EnsureDocument()) return false;
  if (w[2].text != "as") return Fail("expected \"as\" after the object");
  cinema::HostObject* source = Object(w[1]);
  // The name is checked before cloning, so a taken name fails without leaving a copy that belongs
  // to no document.
  if (!source || !FreeScriptName(w[3].text)) return false;
  cinema::HostObject* copy = cinema::CloneObject(source, cinema::kCloneDefault, nullptr);
  // A clone that fails is a result for the output, not a script error: the run goes on, and the
  // new name stays unbound.
  if (!copy) {
    out_ << "clone " << w[1].text << ": failed\n";
    return true;
  }
  host_.ActiveDocument()->InsertObject(copy, source->GetUp(), source, false);
  objects_[w[3].text] = copy->GetStableId();
  return true;
}

// Edits a local copy of the object's global matrix and stores it at the end, so a bad word
// anywhere in the command leaves the object unmoved.
bool ScenarioRunner::CmdMatrix(const Words& w) {
  // matrix <obj> [at x y z] [axes 9 numbers] [turn x|y|z <degrees>]...
  if (w.size() < 2) return Fail("missing argument to matrix");
  if (!EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  // Starting from the present matrix means that parts the script doesn't mention keep their
  // values.
  maxon::HMatrix m = object->GetMg();
  if (!Frame(w, 2, "matrix", true, &m)) return false;
  if (cinema::HostObject* parent = object->GetUp()) {
    maxon::HMatrix inverse;
    // Just the success of the inversion matters here; the inverse itself is dropped.
    if (!Invert(parent->GetMg(), &inverse)) return Fail("the parent's matrix cannot be inverted");
  }
  object->SetMg(m);
  return true;
}

// Applies the words from index from onwards to *m, left to right. Order matters, since turn works
// on the axes as the earlier words left them. With placing false, turn is the one keyword
// accepted. On failure *m may already be partly changed, so callers should pass a copy.
bool ScenarioRunner::Frame(const Words& w, std::size_t from, const std::string& command,
                           bool placing, maxon::HMatrix* m) {
  // Reads n numbers starting at word at. The length is checked first, so no index passes the end:
  // "matrix o at 1 2 3" has 6 words, and 3 + 3 = 6 just fits.
  auto numbers = [&](std::size_t at, std::size_t n, double* out) {
    if (at + n > w.size()) return Fail("missing argument to " + command);
    for (std::size_t k = 0; k < n; ++k) {
      if (!Real(w[at + k], &out[k])) return false;
    }
    return true;
  };
  for (std::size_t i = from; i < w.size();) {
    // A quoted word becomes empty here, so it matches no keyword and ends in the error branch,
    // which still reports its real text.
    const std::string& word = w[i].quoted ? std::string() : w[i].text;
    if (placing && word == "at") {
      double v[3];
      if (!numbers(i + 1, 3, v)) return false;
      m->off = {v[0], v[1], v[2]};
      // Each branch steps over its keyword and its numbers: 1 + 3 here, 1 + 9 for axes, and 1 + 2
      // for turn.
      i += 4;
    } else if (placing && word == "axes") {
      double v[9];
      if (!numbers(i + 1, 9, v)) return false;
      m->v1 = {v[0], v[1], v[2]};
      m->v2 = {v[3], v[4], v[5]};
      m->v3 = {v[6], v[7], v[8]};
      i += 10;
    } else if (word == "turn") {
      if (i + 2 >= w.size()) return Fail("missing argument to " + command);
      static const std::map<std::string, int> axes = {{"x", 0}, {"y", 1}, {"z", 2}};
      const auto axis = axes.find(w[i + 1].text);
      if (axis == axes.end()) return Fail("expected x, y or z");
      double degrees = 0.0;
      if (!Real(w[i + 2], &degrees)) return false;
      TurnAxes(m, axis->second, degrees);
      i += 3;
    } else {
      return Fail("unexpected \"" + w[i].text + "\" in " + command);
    }
  }
  return true;
}

// Sets one point of an object that has points. The words are read up to w[5], so the 5 given to
// Arity leaves out the command word.
bool ScenarioRunner::CmdPoint(const Words& w) {
  int index = 0;
  maxon::HVec3 p;
  if (!Arity(w, 5, 5) || !EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  cinema::PointHostObject* points = object->ToPoint();
  if (!points) return Fail("\"" + w[1].text + "\" has no points");
  // All four numbers are parsed before the object is touched, so a malformed one changes no point.
  if (!Int(w[2], &index) || !Real(w[3], &p.x) || !Real(w[4], &p.y) || !Real(w[5], &p.z)) {
    return false;
  }
  // An index the object refuses is reported in the output and the script goes on, unlike a
  // malformed number, which fails the command.
  if (!points->SetPoint(index, p)) out_ << "point " << index << ": refused\n";
  return true;
}

// Makes a material and appends it to the document's list. A failed allocation is printed as a
// result and doesn't stop the script.
bool ScenarioRunner::CmdMaterial(const Words& w) {
  if (!Arity(w, 1, 1) || !EnsureDocument()) return false;
  maxon::HString name;
  NameWord(w[1], &name);
  cinema::HostMaterial* material = cinema::AllocMaterial(cinema::kTypeMaterial);
  if (!material) {
    out_ << "material " << (w[1].quoted ? Quote(w[1].text) : w[1].text) << ": failed\n";
    return true;
  }
  material->SetName(name);
  cinema::Document* doc = host_.ActiveDocument();
  cinema::HostMaterial* last = nullptr;
  // Finds the end of the list so that materials keep the order in which the script made them. In a
  // document with no materials, last stays null.
  for (cinema::HostMaterial* m = doc->GetFirstMaterial(); m; m = m->GetNext()) last = m;
  doc->InsertMaterial(material, last, false);
  return true;
}

// Adds a texture or a polygon selection tag. Both forms parse all their words before calling
// MakeTag, so a script error never leaves a half-filled tag on the object. A tag that can't be
// made is printed and the script goes on.
bool ScenarioRunner::CmdTag(const Words& w) {
  // tag <obj> texture <name> [material <m>] [restrict <text>]
  // tag <obj> selection <name> <polygon>...
  if (w.size() < 4) return Fail("missing argument to tag");
  if (!EnsureDocument()) return false;
  cinema::HostObject* object = Object(w[1]);
  if (!object) return false;
  maxon::HString name;
  NameWord(w[3], &name);
  cinema::Document* doc = host_.ActiveDocument();
  if (w[2].text == "texture" && !w[2].quoted) {
    cinema::HostMaterial* material = nullptr;
    const ScenarioWord* restrict = nullptr;
    // Options come as keyword and value pairs in either order. If one is repeated, the last value
    // wins.
    for (std::size_t i = 4; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) return Fail("missing argument to tag");
      if (w[i].text == "material" && !w[i].quoted) {
        maxon::HString wanted;
        NameWord(w[i + 1], &wanted);
        material = doc->SearchMaterial(wanted);
        if (!material) return Fail("unknown material " + Quote(w[i + 1].text));
      } else if (w[i].text == "restrict" && !w[i].quoted) {
        // Points into w, which outlives the use below. Null means that no restriction was given,
        // which differs from an empty one.
        restrict = &w[i + 1];
      } else {
        return Fail("unexpected \"" + w[i].text + "\" in tag");
      }
    }
    cinema::HostTag* tag = object->MakeTag(cinema::kTagTexture);
    if (!tag) {
      out_ << "tag " << w[1].text << ": failed\n";
      return true;
    }
    tag->SetName(name);
    if (material) tag->SetMaterial(material);
    if (restrict) {
      maxon::HString text;
      // Goes through NameWord like the names do, so a bare unconvertible works as a restriction
      // text too.
      NameWord(*restrict, &text);
      tag->SetParameter(cinema::ElemId(cinema::kParamTextureRestriction),
                        cinema::ParamValue::Text(text));
    }
    return true;
  }
  if (w[2].text != "selection" || w[2].quoted) return Fail("expected texture or selection");
  if (!object->ToPolygon()) return Fail("\"" + w[1].text + "\" has no polygons");
  std::vector<int> indices;
  // The list may be empty: four words make a selection tag with nothing selected.
  for (std::size_t i = 4; i < w.size(); ++i) {
    int index = 0;
    if (!Int(w[i], &index)) return false;
    indices.push_back(index);
  }
  cinema::HostTag* tag = object->MakeTag(cinema::kTagPolygonSelection);
  if (!tag) {
    out_ << "tag " << w[1].text << ": failed\n";
    return true;
  }
  tag->SetName(name);
  // A refused index is reported by itself, and the remaining ones are still selected.
  for (int index : indices) {
    if (!tag->GetSelection()->Select(index)) out_ << "tag " << index << ": refused\n";
  }
  return true;
}

}  // namespace headless
