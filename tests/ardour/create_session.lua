-- First Ardour run: a new session with one MIDI track playing Gorak. Reports what Ardour sees of
-- the plug-in, selects a program through Ardour's preset list, sets parameters, writes a short
-- phrase into a MIDI region, exports it and saves the session.
--
--   ardour7-lua create_session.lua SESSION_DIR NAME RATE EXPORT_DIR PRESET_ID PLUGIN FORMAT PROGRAM
--               SETTINGS PHRASE EXPORT_SECONDS
--
-- FORMAT is lxvst (PLUGIN is the path of the VST 2 binary) or lv2 (PLUGIN is the plug-in's URI).
-- PLUGIN "-" runs the same steps on a MIDI track without an instrument: the control that tells
-- Ardour's own crashes from the plug-in's. PROGRAM is the program to select ("-" for none),
-- SETTINGS the parameters to set after it ("INDEX=VALUE,..."; empty for none), PHRASE the notes
-- of the region ("NOTE:BEAT:BEATS@VELOCITY ...", beats from the region's start).
--
-- Every fact goes to standard output as a line "gorak<TAB>key<TAB>value...", for the Python side
-- to check. A step that cannot go on raises an error, which ends ardour7-lua with exit code 1.

dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "export_when_ready.lua")

local session_dir, name, rate, export_dir, preset_id, plugin_path = arg[1], arg[2], tonumber(arg[3]), arg[4],
  arg[5], arg[6]
local format, program, settings_text, phrase_text, phrase_seconds = arg[7], tonumber(arg[8]), arg[9], arg[10],
  tonumber(arg[11])

local function report(...)
  print(table.concat({ "gorak", ... }, "\t"))
end

local settings = {}
for index, value in settings_text:gmatch("(%d+)=([%d.]+)") do
  settings[#settings + 1] = { tonumber(index), tonumber(value) }
end
-- Ticks are Ardour's 1920 a beat.
local phrase = {}
for note, beat, beats, velocity in phrase_text:gmatch("(%d+):([%d.]+):([%d.]+)@(%d+)") do
  phrase[#phrase + 1] = { tonumber(beat), tonumber(beats), tonumber(note), tonumber(velocity) }
end
local region_seconds = 10

assert(create_session(session_dir, name, rate), "Ardour could not create the session in " .. session_dir)

local with_plugin = plugin_path ~= "-"
local gorak
if with_plugin then
  for info in ARDOUR.LuaAPI.list_plugins():iter() do
    if info.type == ARDOUR.PluginType.LXVST and format == "lxvst" then
      report("lxvst", info.name, info.unique_id, info.path, info.category)
      if info.path == plugin_path then gorak = info end
    elseif info.type == ARDOUR.PluginType.LV2 and format == "lv2" then
      report("lv2", info.name, info.unique_id, info.path, info.category)
      if info.unique_id == plugin_path then gorak = info end
    end
  end
  assert(gorak, "Ardour lists no " .. format .. " plug-in " .. plugin_path)
end

-- Without a plug-in the track's instrument is an empty PluginInfo (a nil one crashes Ardour).
local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
  ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, gorak or ARDOUR.PluginInfo(), nil, nil, 1, "Gorak",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert(tracks:size() == 1, "Ardour made no MIDI track")
local track = tracks:front()
local instrument, plugin, count
if with_plugin then
  instrument = track:the_instrument()
  assert(not instrument:isnil(), "the MIDI track has no instrument")
  plugin = instrument:to_insert():plugin(0)
  report("plugin", plugin:name(), plugin:unique_id(), plugin:maker())

  count = plugin:parameter_count()
  report("parameter_count", count)
  for i = 0, count - 1 do
    local id = plugin:nth_parameter(i, true)
    local _, refs = plugin:get_parameter_descriptor(id, ARDOUR.ParameterDescriptor())
    local descriptor = refs[2]
    report("parameter", i, descriptor.label, descriptor.lower, descriptor.upper)
  end

  -- Ardour offers a VST 2 plug-in's programs as presets named by effGetProgramNameIndexed, and
  -- an LV2 plug-in's presets by their URIs.
  local function program_uri(index)
    if format == "lv2" then return string.format("%s#program-%02d", plugin:unique_id(), index) end
    return string.format("VST:%d:%04d", plugin:unique_id(), index)
  end
  for index = 0, 64 do
    local preset = plugin:preset_by_uri(program_uri(index))
    if preset then report("program", index, preset.label) end
  end

  if program then
    local chosen = plugin:preset_by_uri(program_uri(program))
    assert(chosen and plugin:load_preset(chosen), "Ardour could not select program " .. program)
  end
  if format == "lv2" then
    -- Ardour has run the LV2 instrument for a cycle before the preset reached it, and Gorak's
    -- voices and effects carry on from the program they played (a program change resets
    -- nothing). Switched off and on, which clears them, it starts from the program as
    -- gorak-host's reference renders do.
    instrument:deactivate()
    ARDOUR.LuaAPI.usleep(100000)
    instrument:activate()
    ARDOUR.LuaAPI.usleep(100000)
  end
  for _, setting in ipairs(settings) do
    assert(ARDOUR.LuaAPI.set_processor_param(instrument, setting[1], setting[2]),
      "set_processor_param refused parameter " .. setting[1])
  end
end

-- Ardour makes an empty MIDI region by bouncing the track before its instrument.
local region = track:bounce_range(0, region_seconds * rate, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(),
  false, "phrase")
assert(region and not region:isnil(), "Ardour could not make a MIDI region")
track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
local model = region:to_midiregion():model()
local command = model:new_note_diff_command("phrase")
for _, note in ipairs(phrase) do
  local function beats(value)
    local whole = math.floor(value)
    return Temporal.Beats(whole, math.floor((value - whole) * 1920 + 0.5))
  end
  command:add(ARDOUR.LuaAPI.new_noteptr(1, beats(note[1]), beats(note[2]), note[3], note[4]))
end
model:apply_command(Session, command)
report("region_notes", ARDOUR.LuaAPI.note_list(model):size())
report("region_frames", region:length():samples())

export_when_ready(report, track, "phrase", export_dir, phrase_seconds * rate, preset_id)

if with_plugin then
  local function control(i)
    return instrument:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
  end
  -- An LV2 plug-in's count takes in all its ports; only the parameters have controls.
  for i = 0, count - 1 do
    if not control(i):isnil() then
      report("value", i, string.format("%.9g", control(i):get_value()),
        string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(instrument, i)))
    end
  end
  report("last_preset", plugin:last_preset().label)
end

assert(Session:save_state("", false, false, false, false, false) == 0, "Ardour could not save the session")
report("region_source", region:source(0):name())
close_session()
report("done")
