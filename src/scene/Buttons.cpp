/*
 * Lays out, draws and hit-tests groups of buttons over a view and turns cursor events into hover,
 * press, drag and release states. An event goes from the set to its groups in order, and each
 * group lays itself out before asking its buttons, so box and cell origins are fresh for every hit
 * test and drawing. The hover pass also decides which pop-up chain is open. It keeps that chain's
 * root in a link shared by the whole process, and visibility of child buttons reads it. Press
 * marks both button and group, and drag and release rely on those marks.
 */
#include "scene/Buttons.h"

#include "cell/TagInt.h"

namespace {

// The palette: held, highlighted, on, off; labels and hints.
constexpr int kHeldColour = 7;
constexpr int kHighlightColour = 11;
constexpr int kOnColour = 1;
constexpr int kOffColour = 8;
constexpr int kTextColour = 4;
constexpr int kLabelFont = 12;
// Text alignment codes: bottom middle, centre.
constexpr int kTextBottomMiddle = 4;
constexpr int kTextCentre = 8;
// How far below a button its hint stands, in pixels.
constexpr double kHintDrop = 17;

using V2 = Vec2<double>;

// One glyph: a closed outline of (fraction across, fraction down) vertices.
struct Glyph {
  // The character that follows '%' in a button's label and selects this glyph.
  char name;
  // Vertices in use, which must not exceed the size of points.
  int count;
  V2 points[10];
};

constexpr double k7 = 1.0 / 7;
constexpr double k14 = 1.0 / 14;

const Glyph kGlyphs[] = {
    {'-',
     10,
     {{k7, 3 * k7},
      {k7, 2 * k7},
      {0, 0.5},
      {k7, 5 * k7},
      {k7, 4 * k7},
      {6 * k7, 4 * k7},
      {6 * k7, 5 * k7},
      {1, 0.5},
      {6 * k7, 2 * k7},
      {6 * k7, 3 * k7}}},
    {'|',
     10,
     {{4 * k7, 6 * k7},
      {5 * k7, 6 * k7},
      {0.5, 1},
      {2 * k7, 6 * k7},
      {3 * k7, 6 * k7},
      {3 * k7, k7},
      {2 * k7, k7},
      {0.5, 0},
      {5 * k7, k7},
      {4 * k7, k7}}},
    {'d',
     7,
     {{0, 6 * k7},
      {5 * k7, k7},
      {4 * k7, 0},
      {13 * k14, k14},
      {1, 3 * k7},
      {6 * k7, 2 * k7},
      {k7, 1}}},
    {'u',
     7,
     {{k7, 0},
      {6 * k7, 5 * k7},
      {1, 4 * k7},
      {13 * k14, 13 * k14},
      {4 * k7, 1},
      {5 * k7, 6 * k7},
      {0, k7}}},
    {'s',
     7,
     {{0, 1.0 / 3},
      {5.0 / 6, 1.0 / 3},
      {5.0 / 6, 0},
      {1, 0.5},
      {5.0 / 6, 1},
      {5.0 / 6, 2.0 / 3},
      {0, 2.0 / 3}}},
};

// Scales the outline to r and joins each vertex to the next, the modulo closing it back to the
// first. In a rectangle from (2, 2) to (32, 32) the vertex (0, 0.5) lands on (2, 17). A name that
// is not in the table draws nothing.
void DrawGlyph(Vpt<double>& view, char name, const Box2<double>& r, int colour) {
  for (const Glyph& g : kGlyphs) {
    if (g.name != name) continue;
    const double w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    auto at = [&](int i) { return V2{r.min.x + g.points[i].x * w, r.min.y + g.points[i].y * h}; };
    for (int i = 0; i < g.count; ++i) view.DrawLine2D(at(i), at((i + 1) % g.count), colour);
    return;
  }
}

// The anchor point of a code on the unmirrored rectangle: T counts as the
// bottom here; the layout mirrors afterwards.
V2 AnchorPoint(std::int32_t code, double L, double T, double R, double B) {
  const double cx = (L + R) / 2, cy = (T + B) / 2;
  switch (code) {
    case 0: return {L, T};
    case 1: return {R, T};
    case 2: return {R, B};
    case 3: return {L, B};
    case 4: return {cx, T};
    case 5: return {R, cy};
    case 6: return {cx, B};
    case 7: return {L, cy};
    case 8: return {cx, cy};
    // An unknown code gives the coordinate origin, whatever the view rectangle is.
    default: return {0, 0};
  }
}

// The box's lower-left corner (y upwards) for an alignment code, from the
// anchor point and the box size.
V2 AlignedCorner(std::int32_t code, const V2& p, double w, double h) {
  // The code names the point of the box that must land on p, numbered as in AnchorPoint. With code
  // 5, p = (800, 300) and a box of 34 by 102, the corner is (766, 249), so the middle of the box's
  // right edge sits on p.
  switch (code) {
    case 0: return p;
    case 1: return {p.x - w, p.y};
    case 2: return {p.x - w, p.y - h};
    case 3: return {p.x, p.y - h};
    case 4: return {p.x - w / 2, p.y};
    case 5: return {p.x - w, p.y - h / 2};
    case 6: return {p.x - w / 2, p.y - h};
    case 7: return {p.x, p.y - h / 2};
    case 8: return {p.x - w / 2, p.y - h / 2};
    default: return p;
  }
}

// An empty link sets no limit; otherwise the tag's integer must reach least.
bool TagAllows(const TagLink& link, std::int32_t least) {
  const Tag* tag = link.Get();
  return tag == nullptr || GetTagInt(*tag) >= least;
}

}  // namespace

bool ViewShowsButtons(const Vpt<double>& view) {
  const Box2<double> r = view.GetScreenBox();
  return r.max.x - r.min.x >= kButMinViewWidth && r.max.y - r.min.y >= kButMinViewHeight;
}

// ---- But ----

But<double>::But(const char* text, std::int32_t x, std::int32_t y) : label(text) {
  // cells holds grid lines rather than cell indices: a button at (3, 0) spans 3 to 4 across and 0
  // to 1 up, so its size is max minus min.
  cells.SetPoint({x, y});
  cells.Add({x + 1, y + 1});
}

But<double>::~But() {
  master.Release();
}

ButLink& But<double>::OpenButton() {
  static ButLink link;
  return link;
}

void But<double>::Press() {
  held = 1;
}
// A plain button is never on, so it opens children only with openRule 0, and it draws in the off
// colour unless held or highlighted.
bool But<double>::IsOn() const {
  return false;
}
// OnRelease calls this on every button of the set, so an override must cope with a button that was
// not pressed.
void But<double>::Release() {
  held = 0;
}
void But<double>::Drag(const Event<double>&) {}
const char* But<double>::Label() const {
  return label.GetText();
}
SSlave<Cell> But<double>::GetFrameLink() const {
  return SSlave<Cell>();
}

// The lower-left cell stays put; the button grows to the right and upwards.
void But<double>::SetCellSize(std::int32_t w, std::int32_t h) {
  cells.max = {cells.min.x + w, cells.min.y + h};
}

// The tests run from the parent chain to the button's own switch and then to its query. The
// recursion climbs the parent links, so these must not form a cycle.
bool But<double>::IsVisible() const {
  if (const But* up = parent.Get()) {
    if (!up->IsVisible()) return false;
    const But* open = OpenButton().Get();
    // Climbs until an ancestor is open, hovered or the shared open button. Each one passed on the
    // way, and the one that ends the climb, must let its children show. Running off the top means
    // that nothing holds the menu open.
    for (const But* a = up;; a = a->parent.Get()) {
      if (a == nullptr) return false;
      if (!a->Opens()) return false;
      if (a->open != 0 || a->hovered != 0 || a == open) break;
    }
  }
  if (enabled == 0) return false;
  const Cell* query = visibleQuery.Get();
  // The query is asked only when a class id is set; without either, an enabled button shows.
  if (query != nullptr && visibleClassId != 0) return query->Query(visibleClassId);
  return true;
}

// Needs the origin that Layout stores. Rows count upwards and pixels downwards, so the top pixel
// edge comes from cells.max.y. With a group box starting at x 732 and ending at y 580, pitch 34
// and origin (0, 0), cell (1, 0) covers x 766 to 800 and y 546 to 580.
Box2<double> But<double>::PixelCell(const Box2<double>& group, std::int32_t pitch) const {
  const double p = pitch;
  Box2<double> r;
  r.SetPoint({group.min.x + (cells.min.x - originX) * p, group.max.y - (cells.max.y - originY) * p});
  r.Add({group.min.x + (cells.max.x - originX) * p, group.max.y - (cells.min.y - originY) * p});
  return r;
}

bool But<double>::CursorIn(const Event<double>& event, const Box2<double>& group,
                           std::int32_t pitch) const {
  // Tests the full cell, not the smaller rectangle that is drawn, so there is no dead strip
  // between neighbouring buttons.
  const Box2<double> r = PixelCell(group, pitch);
  const Vec2<std::int32_t> c = event.GetScreenPos();
  return c.x >= r.min.x && c.x <= r.max.x && c.y >= r.min.y && c.y <= r.max.y;
}

// Marks the button hovered and, for a child, marks its ancestors open up to the root, which then
// becomes the shared open button. An ancestor that does not open its children ends the climb early
// and leaves the shared link as it was.
bool But<double>::HoverHit(const Event<double>& event, const Box2<double>& group,
                           std::int32_t pitch) {
  if (!IsVisible() || !CursorIn(event, group, pitch)) return false;
  hovered = 1;
  But* root = this;
  if (parent.Get() == nullptr) {
    if (!Opens()) return true;
  } else {
    for (But* a = parent.Get(); a != nullptr; a = a->parent.Get()) {
      if (!a->Opens()) return true;
      a->open = 1;
      root = a;
    }
  }
  ButLink& link = OpenButton();
  if (link.Get() != root) link = ButLink(*root->GetMaster());
  return true;
}

bool But<double>::PressHit(const Event<double>& event, const Box2<double>& group,
                           std::int32_t pitch) {
  // Press runs before the message goes out, so the target sees the state after the press. Both
  // links must be filled for anything to be sent.
  if (!IsVisible() || !CursorIn(event, group, pitch)) return false;
  Press();
  Cell* target = messageTarget.Get();
  const Cell* msg = message.Get();
  if (target != nullptr && msg != nullptr) target->ProcessObj(msg);
  return true;
}

void But<double>::Draw(Vpt<double>& view, const Box2<double>& group, std::int32_t pitch,
                       std::int32_t gap) {
  if (!IsVisible()) return;
  Box2<double> r = PixelCell(group, pitch);
  // A negative grow shrinks the rectangle: with a gap of 2 a button is inset by 2 pixels on each
  // side, or by 1 when hovered. A 34-pixel cell thus shows a square of 30 or 32 pixels.
  const double grow = hovered != 0 ? 1 - gap : -gap;
  r.min = {r.min.x - grow, r.min.y - grow};
  r.max = {r.max.x + grow, r.max.y + grow};
  // A hidden button has returned above, so it keeps the rectangle of its last drawing.
  drawn = r;
  int colour = IsOn() ? kOnColour : kOffColour;
  // Held wins over highlighted, and highlighted over on or off. With class id 0 the query object
  // is handed the button itself, and a non-empty answer lights it; Buttons::ProcessObj answers in
  // this way.
  if (held != 0) {
    colour = kHeldColour;
  } else if (Cell* query = highlightQuery.Get()) {
    const bool lit =
        highlightClassId != 0 ? query->Query(highlightClassId) : query->ProcessObj(this).Get() != nullptr;
    if (lit) colour = kHighlightColour;
  }
  const V2 tl{r.min.x, r.min.y}, tr{r.max.x, r.min.y}, br{r.max.x, r.max.y}, bl{r.min.x, r.max.y};
  view.DrawLine2D(tl, tr, colour);
  view.DrawLine2D(tr, br, colour);
  view.DrawLine2D(br, bl, colour);
  view.DrawLine2D(bl, tl, colour);
  const char* text = Label();
  // A label of '%' alone passes the terminator as the name, which matches no glyph, so only the
  // frame is drawn.
  if (text != nullptr && text[0] == '%') {
    DrawGlyph(view, text[1], r, colour);
  } else if (text != nullptr && text[0] != 0) {
    view.DrawText2D({(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}, kTextCentre, text,
                    kLabelFont, kTextColour);
  }
  if (hovered != 0 && !hint.IsEmpty())
    view.DrawText2D({(r.min.x + r.max.x) / 2, r.max.y + kHintDrop}, kTextBottomMiddle,
                    hint.GetText(), 0, kTextColour);
}

// ---- ButGroup ----

ButGroup<double>::ButGroup(const TagLink& visibility, std::int32_t anchor, std::int32_t alignment,
                           std::int32_t xOffset, std::int32_t yOffset, std::int32_t growth)
    : visibility(visibility),
      anchor(anchor),
      alignment(alignment),
      xOffset(xOffset),
      yOffset(yOffset),
      growth(growth) {}

ButGroup<double>::~ButGroup() {
  master.Release();
}

bool ButGroup<double>::Allows(std::int32_t least) const {
  return shown != 0 && TagAllows(visibility, least);
}

// Works with y upwards from the bottom edge and mirrors the result at the end. It also stores the
// used cells' lower-left corner in each visible button, which PixelCell needs, so it must run
// before any drawing or hit test.
bool ButGroup<double>::Layout(const Vpt<double>& view, std::int32_t pitch, Box2<double>& box) {
  // Only visible buttons count, so the group closes up when its outer rows or columns are hidden.
  Box2<int> used;
  for (But<double>* b : *this) {
    if (b == nullptr || !b->IsVisible()) continue;
    used.Add(b->cells.min);
    used.Add(b->cells.max);
  }
  // No button shows: no box, even for a group that has buttons.
  if (!used.IsValid()) return false;
  for (But<double>* b : *this) {
    if (b == nullptr || !b->IsVisible()) continue;
    b->originX = used.min.x;
    b->originY = used.min.y;
  }
  const double w = static_cast<double>(used.max.x - used.min.x) * pitch;
  const double h = static_cast<double>(used.max.y - used.min.y) * pitch;
  const Box2<double> v = view.GetScreenBox();
  const double T = v.min.y, B = v.max.y;
  // Example for an 800 by 600 view at (0, 0), anchor and alignment 1, y offset 20 and a box of 68
  // by 34: the point is (800, 20) and the box spans y 20 to 54 upwards. Mirrored, it covers x 732
  // to 800 and y 546 to 580.
  V2 p = AnchorPoint(anchor, v.min.x, T, v.max.x, B);
  p = {p.x + xOffset, p.y + yOffset};
  const V2 lo = AlignedCorner(alignment, p, w, h);
  // Unknown alignments leave the box at the point itself.
  const bool sized = alignment >= 0 && alignment <= 8;
  const V2 hi = sized ? V2{lo.x + w, lo.y + h} : lo;
  box.SetPoint({lo.x, T + B - hi.y});
  box.Add({hi.x, T + B - lo.y});
  return true;
}

void ButGroup<double>::Draw(Vpt<double>& view, std::int32_t pitch, std::int32_t gap) {
  if (shown == 0) return;
  // Drawing asks only for a non-zero tag, whereas events ask for at least 1: a group whose tag is
  // -1 is drawn but takes no hover or press.
  if (const Tag* tag = visibility.Get(); tag != nullptr && GetTagInt(*tag) == 0) return;
  Box2<double> box;
  if (!Layout(view, pitch, box)) return;
  for (But<double>* b : *this)
    if (b != nullptr) b->Draw(view, box, pitch, gap);
}

bool ButGroup<double>::CursorBox(const Event<double>& event, std::int32_t pitch,
                                 Box2<double>& box) {
  const Vpt<double>* view = event.GetViewport();
  // The order matters: the view is checked before Layout uses it, and box is filled only when
  // Layout succeeds.
  if (view == nullptr || !Allows(1) || !Layout(*view, pitch, box)) return false;
  const Vec2<std::int32_t> c = event.GetScreenPos();
  return c.x >= box.min.x && c.x <= box.max.x && c.y >= box.min.y && c.y <= box.max.y;
}

bool ButGroup<double>::FirstHit(const Event<double>& event, std::int32_t pitch, ButHit hit,
                                std::uint8_t& flag) {
  Box2<double> box;
  if (!CursorBox(event, pitch, box)) return false;
  for (But<double>* b : *this) {
    // The hit has side effects, so the loop stops at the first button that takes it. HoverHit is
    // virtual, and the call through the member pointer still reaches an override.
    if (b != nullptr && (b->*hit)(event, box, pitch)) {
      flag = 1;
      return true;
    }
  }
  return false;
}

bool ButGroup<double>::HoverHit(const Event<double>& event, std::int32_t pitch) {
  return FirstHit(event, pitch, &But<double>::HoverHit, hovered);
}

bool ButGroup<double>::PressHit(const Event<double>& event, std::int32_t pitch) {
  return FirstHit(event, pitch, &But<double>::PressHit, pressed);
}

// ---- Buttons ----

Buttons<double, Tool<double>>::~Buttons() {
  buttonLinks.Clear();
  for (int i = kGroupLinks - 1; i >= 0; --i) groupLinks[i].Release();
  groups.Clear();
  master.Release();
}

SSlave<Cell> Buttons<double, Tool<double>>::ProcessObj(const Cell* input) {
  // A null input must stop here, or it would match a link whose button is gone.
  if (input == nullptr) return SSlave<Cell>();
  for (std::int32_t i = 0; i < buttonLinks.GetCount(); ++i) {
    const ButLink* link = buttonLinks[i];
    if (link != nullptr && link->Get() == input) return SSlave<Cell>(*link);
  }
  return SSlave<Cell>();
}

ButGroup<double>* Buttons<double, Tool<double>>::NewGroup(const TagLink& visibility, int link,
                                                        std::int32_t anchor, std::int32_t yOffset,
                                                        std::int32_t growth) {
  // The anchor serves as alignment too, so a corner of the group lands on the same corner of the
  // view. A second group for the same link takes the link over, while the first stays in groups.
  auto* group = new ButGroup<double>(visibility, anchor, anchor, 0, yOffset, growth);
  groups.Append(group);
  groupLinks[link] = SSlave<ButGroup<double>>(group->GetMaster());
  return group;
}

ButGroup<double>* Buttons<double, Tool<double>>::AddBarGroup(const TagLink& visibility) {
  return NewGroup(visibility, kBarGroup, 5, 0, 4);
}
ButGroup<double>* Buttons<double, Tool<double>>::AddGroup(const TagLink& visibility) {
  return NewGroup(visibility, kRowGroup, 1, 20, 1);
}
ButGroup<double>* Buttons<double, Tool<double>>::AddMenuGroup(const TagLink& visibility) {
  return NewGroup(visibility, kMenuGroup, 4, 20, 1);
}

void Buttons<double, Tool<double>>::AddPressThrough(But<double>& button) {
  AddValueButton(button);
}

void Buttons<double, Tool<double>>::AddValueButton(But<double>& button) {
  button.highlightQuery = SSlave<Cell>(master);
  // Class id 0 makes Draw pass the button to this set's ProcessObj, which finds it in buttonLinks.
  button.highlightClassId = 0;
  auto* link = new ButLink(*button.GetMaster());
  if (!buttonLinks.Add(link, buttonLinks.GetCount())) delete link;
}

// Hover marks are rebuilt from nothing on each move. The shared open button is left alone until
// the hit tests are over: with the marks cleared, it alone keeps an open menu's children visible,
// so the cursor can reach them.
std::int32_t Buttons<double, Tool<double>>::OnMove(const Event<double>& event) {
  flags = 0;
  for (ButGroup<double>* g : groups) {
    if (g == nullptr) continue;
    g->hovered = 0;
    for (But<double>* b : *g) {
      if (b == nullptr) continue;
      b->hovered = 0;
      b->open = 0;
    }
  }
  // While a button is held nothing is hovered, and the untouched shared link keeps a held menu
  // child visible for OnDrag.
  if (pressed != 0) return 0;
  const Vpt<double>* view = event.GetViewport();
  if (view == nullptr || !ViewShowsButtons(*view)) return 0;
  for (ButGroup<double>* g : groups) {
    if (g != nullptr && g->Allows(1) && g->HoverHit(event, kButPitch)) {
      flags = 1;
      break;
    }
  }
  ButLink& open = But<double>::OpenButton();
  // Closes the menu once its root is neither hovered nor open. Marks in another set are not
  // cleared by this move, so a menu open there survives.
  if (const But<double>* b = open.Get(); b != nullptr && b->hovered == 0 && b->open == 0)
    open = ButLink();
  return flags != 0 ? 4 : 0;
}

// Presses every visible listed button, not just the first, and sends no messages. It needs the
// group link at kPressThroughGroup; while that is empty, a press outside the buttons is not taken.
bool Buttons<double, Tool<double>>::PressThrough() {
  ButGroup<double>* group = groupLinks[kPressThroughGroup].Get();
  if (group == nullptr || !group->Allows(1)) return false;
  for (ButLink* link : buttonLinks) {
    But<double>* b = link != nullptr ? link->Get() : nullptr;
    if (b == nullptr || !b->IsVisible()) continue;
    b->Press();
    pressed = 1;
  }
  if (pressed == 0) return false;
  group->pressed = 1;
  return true;
}

std::int32_t Buttons<double, Tool<double>>::OnPress(const Event<double>& event) {
  const Vpt<double>* view = event.GetViewport();
  if (view == nullptr || !ViewShowsButtons(*view)) return 0;
  for (ButGroup<double>* g : groups) {
    if (g != nullptr && g->Allows(1) && g->PressHit(event, kButPitch)) {
      pressed = 1;
      return 1;
    }
  }
  // Reached only when no button took the press directly.
  return PressThrough() ? 1 : 0;
}

std::int32_t Buttons<double, Tool<double>>::OnDrag(const Event<double>& event) {
  if (pressed == 0) return 0;
  const Vpt<double>* view = event.GetViewport();
  if (view == nullptr || !ViewShowsButtons(*view)) return 0;
  for (ButGroup<double>* g : groups) {
    // Only the first pressed group that allows events is searched, and its first held, visible
    // button gets the drag.
    if (g == nullptr || g->pressed == 0 || !g->Allows(1)) continue;
    for (But<double>* b : *g) {
      if (b != nullptr && b->held != 0 && b->IsVisible()) {
        b->Drag(event);
        return 3;
      }
    }
    return 0;
  }
  return 0;
}

// Does not look at the view or at visibility, so a press ends even if the view has become too
// small or the button has been hidden meanwhile.
std::int32_t Buttons<double, Tool<double>>::OnRelease() {
  if (pressed == 0) return 0;
  pressed = 0;
  for (ButGroup<double>* g : groups) {
    if (g == nullptr) continue;
    g->pressed = 0;
    for (But<double>* b : *g)
      if (b != nullptr) b->Release();
  }
  return 2;
}

void Buttons<double, Tool<double>>::Draw(Vpt<double>& view) {
  if (!ViewShowsButtons(view)) return;
  for (ButGroup<double>* g : groups)
    if (g != nullptr) g->Draw(view, kButPitch, kButGap);
}
