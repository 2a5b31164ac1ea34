#include "ScenarioHelp.h"

namespace headless {

const std::vector<CommandHelp>& ScenarioCommandHelp() {
  static const std::vector<CommandHelp> commands = {
      // Plug-in.
      {"load", "<library>", "load the plug-in library (instead of --plugin)",
       "load ../build/plugin.so"},
      {"start", "", "start the plug-in; prints its answer", "start"},
      {"list", "", "print the registered plug-ins", "list"},
      {"message", "<id>", "send a plug-in message; prints the answer", "message 1"},
      {"fail", "alloc|clone|resize|material|write | alloc after <k>",
       "make the next such host call fail (write: the next write access to points or polygons; "
       "after k: the (k + 1)-th allocation from now); a failure no call takes fails the script",
       "fail alloc after 2"},
      // Documents.
      {"new", "<document>", "make a document and make it active", "new d"},
      {"use", "<document>", "make a document active", "use d"},
      {"close", "<document>", "close a document; no document is active afterwards", "close d"},
      {"open", "<file> as <document>",
       "open a document file as a new active document; its objects get their names as script "
       "names",
       "open saved.doc as e"},
      {"save", "<file>", "save the active document", "save saved.doc"},
      {"mode", "objects|points|edges|polygons", "set the document mode", "mode polygons"},
      {"snapping", "on|off", "switch snapping of the active document", "snapping on"},
      {"undo", "", "undo the last step; prints the answer", "undo"},
      // Objects.
      {"add", "<kind> as <name> [under <object>] [at <x> <y> <z>]",
       "add an object as the last child; kind: polygon, spline, instance, null, cube, circle, or "
       "a plug-in object's name or id",
       "add \"Test Object\" as o under n at 0 10 0"},
      {"select", "<object> [add|remove] | none", "set the object selection", "select o add"},
      {"set", "<object>|tool <id> int|real|bool|text|link|vec <value...>",
       "set a parameter of an object or of the active tool", "set o 2001 real 25"},
      {"get", "<object>|tool <id>", "print a parameter", "get o 2001"},
      {"hide", "<object>", "hide an object in the editor", "hide o"},
      {"show", "<object>", "show a hidden object in the editor", "show o"},
      {"delete", "<object>", "remove an object with its children and free it", "delete o"},
      // The object tree's edits.
      {"find", "\"<name>\" [under <object>] as <name> | active as <name>",
       "give a script name to the first object in tree order (below the object) bearing the "
       "name, or to the active object",
       "find \"Walls\" under floor as walls"},
      {"rename", "<object> \"<text>\"", "set an object's name; no check for names taken",
       "rename op \"Outer Profile\""},
      {"reparent", "<object> under <parent>|top [first | after <sibling>]",
       "move an object (last by default); its matrix relative to the parent stays",
       "reparent op under win first"},
      {"clone", "<object> as <name>",
       "copy an object with its children (the host's clone) right after it", "clone wall as wall2"},
      {"matrix", "<object> [at <x> <y> <z>] [axes <9 numbers>] [turn x|y|z <degrees>]...",
       "set an object's world frame, starting from its current one; turn turns the axes about "
       "a world axis",
       "matrix p at 0 0 0 turn z 90"},
      {"point", "<object> <index> <x> <y> <z>", "move one point of a point object",
       "point cube 3 1 1 2"},
      {"material", "\"<name>\"|unconvertible",
       "add a material as the document's last; unconvertible: a name with no 8-bit form",
       "material \"Brick\""},
      {"tag",
       "<object> texture \"<name>\"|unconvertible [material \"<m>\"] [restrict \"<text>\"] | "
       "<object> selection \"<name>\" <polygon>...",
       "add a texture tag (linked to the first material of that name) or a polygon selection tag",
       "tag cube selection \"Top\" 0 2"},
      {"describe", "<object>|tool [single <id>]", "print a description, or one element of it",
       "describe o single 2001"},
      {"send", "<object>|tool|hook <message> [<sub id>]",
       "send a message; 18 and the plug-in sub-id message take a sub id", "send o 18 1"},
      // Geometry.
      {"mesh", "<object> <file.obj>", "replace a polygon object's mesh by an OBJ file",
       "mesh m ngon.obj"},
      {"spline", "<object> <interpolation> [closed] <x> <y> <z> ...",
       "set a spline's points (one segment)", "spline s 0 closed 0 0 0 100 0 0 100 100 0"},
      {"segments", "<object> <count>[c] ...",
       "split a spline's points into segments (c: closed); the counts sum to the point count",
       "segments s 2 2c"},
      {"tangents", "<object> <lx> <ly> <lz> <rx> <ry> <rz> ...",
       "set a spline's tangents, one pair per point", "tangents s 0 0 0 10 0 0"},
      {"select-points", "<object> <index> ...", "select points (no index: select none)",
       "select-points m 0 2"},
      {"select-edges", "<object> <index> ...", "select edges (polygon * 4 + side)",
       "select-edges m 1 5"},
      {"select-polygons", "<object> <index> ...", "select polygons", "select-polygons m 0"},
      {"redraw", "", "evaluate: build caches, draw the views, send the change message", "redraw"},
      {"export", "obj <file>|-", "evaluate, then write the active document as OBJ (-: print it)",
       "export obj -"},
      // Plug-ins.
      {"tool", "<name>|<id>", "make a tool active", "tool \"Test Tool A\""},
      {"command", "<name>|<id>", "run a command; prints its answer", "command \"Test Command\""},
      {"core-message", "<id>", "send a core message to the message plug-ins",
       "core-message 100004"},
      {"print", "tree|calls|undo|dialogs|views|console [full]",
       "print the tree, the host's call log, the undo list, the dialogs shown, the views or the "
       "plug-in's console (calls and console are cleared; console full adds flags and source)",
       "print tree"},
      {"dump", "drawlog [<view>] | png <view> <file> [geometry]",
       "print the drawing record: under log draw last each view's last pass (kept), under all "
       "every pass since the last dump (cleared); png: write the view's last pass as a "
       "picture (needs log draw last), geometry: over the document's visible geometry",
       "dump drawlog Top"},
      {"check", "png <view> <baseline> [geometry]",
       "compare the view's picture (geometry: as dump png draws it) with a PNG file, pixel by "
       "pixel; prints same, the count of pixels that differ or size differs, writing "
       "<name>.actual.png into the working folder; HEADLESS_UPDATE_PICTURES=1 (ignored when CI "
       "is set) rewrites the baseline instead",
       "check png Top top.png"},
      // Host settings.
      {"unit", "km|m|cm|mm|um|nm|mi|yd|ft|in <scale>",
       "the unit of new documents; before the plug-in starts", "unit mm 10"},
      {"font", "on|off", "make the host's default font available or not", "font off"},
      // Views and input.
      {"view",
       "<name> <projection> [size <w> <h>] [camera <12 numbers>] [zoom <s> | focal <f>] "
       "[turn x|y|z <degrees>]... [host-draw <int>]",
       "add or change a view; projection: perspective, parallel, left, right, front, back, top, "
       "bottom or 0-7; camera: offset, then the three unit axes; turn: the camera axes about a "
       "world axis, after camera; host-draw: what view parameter 1892 answers",
       "view Persp perspective turn y 30 turn x -20 host-draw 1"},
      {"active-view", "<view>", "make a view the active one", "active-view Top"},
      {"down", "<view> <x> <y> | world <x> <y> <z> [right] [shift] [ctrl] [alt]",
       "press the mouse: only drag and up lines may follow", "down Top 100 100 shift"},
      {"drag", "<view> <x> <y> | world <x> <y> <z>", "move the pressed mouse", "drag Top 120 100"},
      {"up", "", "release: the active tool gets the press with the drag steps", "up"},
      {"move", "<view> <x> <y> | world <x> <y> <z> [shift] [ctrl] [alt]",
       "hover; the active tool is asked for its cursor", "move Top 50 50 ctrl"},
      {"leave", "<view>", "the cursor leaves the view", "leave Top"},
      {"key", "<view> <key> [shift] [ctrl] [alt]",
       "press a key (A-Z, 0-9, Esc, Tab, Del, Backspace); prints who took it", "key Top T"},
      {"answer", "yes|no|close|cancel | ok [<text>] | file <path> | file-unconvertible | drop",
       "queue the answer for the next dialog; an unused answer fails the script (drop forgets "
       "the queued ones)",
       "answer yes"},
      // Records, host queries and injections.
      {"log", "draw off|last|all | calls on|off",
       "what the drawing record keeps (default last) and whether calls are logged (default on)",
       "log draw all"},
      {"enabling", "<object>|tool <id>",
       "ask an object's (or the active tool's) enabling of an element; prints true or false",
       "enabling o 2001"},
      {"state", "tool|command <id>|<name>", "ask a tool's or a command's state; prints it in hex",
       "state command \"Test Command\""},
  };
  return commands;
}

std::string ScenarioHelpText() {
  std::string text =
      "usage: headless-host [--plugin <library>] <scenario>\n"
      "       headless-host --help\n"
      "\n"
      "Runs a scenario against a plug-in library, one command per line. Words are\n"
      "separated by spaces; \"quoted text\" keeps its spaces (\\\" and \\\\ inside);\n"
      "# starts a comment. File names are taken from the scenario's folder. A\n"
      "command that needs the plug-in loads and starts it first.\n"
      "\n"
      "Commands:\n";
  for (const CommandHelp& c : ScenarioCommandHelp()) {
    text += std::string("  ") + c.name;
    if (*c.arguments) text += std::string(" ") + c.arguments;
    text += std::string("\n      ") + c.what + "\n      e.g. " + c.example + "\n";
  }
  text +=
      "\n"
      "Exit codes:\n"
      "  0  the scenario ran to its end\n"
      "  2  an error in the scenario, told as <file>:<line>: error: <what>\n"
      "  3  the library cannot be loaded, has no c4d_main or refuses the host's release\n"
      "  4  bad program arguments, or the scenario is no readable regular file\n"
      "\n"
      "Good to know:\n"
      "  - A line that edits the document (add, delete, set on an object, select,\n"
      "    mode, new, use, open, undo, geometry edits, ...) is followed by an\n"
      "    evaluation: caches, drawing, core message 604. Queries, tool, view and log\n"
      "    lines are not; plug-in calls only when the plug-in reports a change.\n"
      "  - An evaluation asks every plug-in generator once, then again those next to\n"
      "    a count that moved, until no count moves; a 16th pass that still moves one\n"
      "    fails the line. Host cubes and circles rebuild when their own count moves.\n"
      "  - An object's matrix is kept relative to its parent: children move with it,\n"
      "    and reparent and clone keep that matrix. An object added under a parent\n"
      "    sits at the parent's frame; \"at\" gives a world position with world axes.\n"
      "    print tree and the OBJ export show world frames.\n"
      "  - close leaves no active document: use or new one before the next command\n"
      "    that needs one.\n"
      "  - unit must come before the plug-in starts (before start or any command that\n"
      "    starts it).\n"
      "  - Every answer must be used and every injected failure taken by the end of\n"
      "    the scenario.\n"
      "  - Script names are the names given with add, clone and find (or the objects'\n"
      "    names after open); a name deleted or in another document is unknown.\n"
      "  - open, mesh and the scenario itself read regular files of at most 256 MiB.\n"
      "  - A picture is the view's frame over a grey background (48 48 48) with the\n"
      "    last pass drawn in record order: lines, markers (squares of side\n"
      "    2 size + 1) and screen-space bitmaps as drawn, world-space bitmaps as\n"
      "    outlines in the pen's colour, no text records. Pictures are written\n"
      "    whole or not at all.\n"
      "  - The word geometry draws, before the record, the document's visible\n"
      "    objects as export obj collects them (a hidden object hides what lies\n"
      "    below it): polygon edges and spline lines projected through the view,\n"
      "    1 px lines in grey (128 128 128).\n";
  return text;
}

}  // namespace headless
