-- Gorak's LV2 bundle in a headless Ardour, editing programs the way a musician does in a host
-- without the plug-in's window: each program chosen through Ardour's preset list, then one of its
-- parameters set, then the session saved. Run once to make the session and once to load it and
-- edit one more program, so that Ardour asks the reloaded plug-in for its state again.
--
--   ardour7-lua lv2_programs.lua create SESSION_DIR NAME RATE URI PROGRAM=VALUE...
--   ardour7-lua lv2_programs.lua reload SESSION_DIR NAME URI PROGRAM=VALUE...
--
-- Every VALUE goes to parameter 12 (CUTOFF12) of its PROGRAM. Facts go to standard output as lines
-- "gorak<TAB>key<TAB>value...".

local mode, session_dir, name = arg[1], arg[2], arg[3]
local rate, uri, first_edit
if mode == "create" then
  rate, uri, first_edit = tonumber(arg[4]), arg[5], 6
else
  uri, first_edit = arg[4], 5
end
local parameter = 12

local function report(...)
  print(table.concat({ "gorak", ... }, "\t"))
end

local instrument
if mode == "create" then
  assert(create_session(session_dir, name, rate), "Ardour could not create the session in " .. session_dir)
  local gorak
  for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.type == ARDOUR.PluginType.LV2 and info.unique_id == uri then gorak = info end
  end
  assert(gorak, "Ardour lists no LV2 plug-in " .. uri)
  local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, gorak, nil, nil, 1, "Gorak",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  assert(tracks:size() == 1, "Ardour made no MIDI track")
  instrument = tracks:front():the_instrument()
else
  assert(load_session(session_dir, name), "Ardour could not load the session " .. session_dir)
  local route = Session:route_by_name("Gorak")
  assert(route and not route:isnil(), "the reloaded session has no track named Gorak")
  instrument = route:to_track():the_instrument()
end
assert(not instrument:isnil(), "the track has no instrument")
local plugin = instrument:to_insert():plugin(0)

-- Each step waits for the plug-in to run: a preset's values and a parameter reach it as port
-- values, which it takes at its next cycle.
for i = first_edit, #arg do
  local program, value = arg[i]:match("^(%d+)=([%d.]+)$")
  program, value = tonumber(program), tonumber(value)
  local preset = plugin:preset_by_uri(string.format("%s#program-%02d", uri, program))
  assert(preset and plugin:load_preset(preset), "Ardour could not select program " .. program)
  ARDOUR.LuaAPI.usleep(200000)
  assert(ARDOUR.LuaAPI.set_processor_param(instrument, parameter, value),
    "set_processor_param refused parameter " .. parameter)
  ARDOUR.LuaAPI.usleep(200000)
  report("edited", program, string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(instrument, parameter)))
end

assert(Session:save_state("", false, false, false, false, false) == 0, "Ardour could not save the session")
close_session()
report("done")
