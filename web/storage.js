// Runs before the program starts (linked with --pre-js): the settings folder, kept in the browser's storage.
// src/host/app/platform_web.cpp names the same folder and calls Module.wallclashSyncStorage after every save.
// Every save is copied into localStorage at once: that write is synchronous, so a win stored in the frame that
// shows the win screen survives a reload a moment later. IndexedDB (the folder's first home, where earlier builds
// kept it) is synced too, in the background; at the start the localStorage copy, never older, wins.
var wallclashSettingsFolder = '/settings';
var wallclashSettingsFile = wallclashSettingsFolder + '/settings.txt';
var wallclashSettingsKey = 'wallclash-settings';

function wallclashLocalStorage() {
  try {
    return window.localStorage;  // throws where the browser forbids storage
  } catch (e) {
    return null;
  }
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(wallclashSettingsFolder);
  FS.mount(IDBFS, {}, wallclashSettingsFolder);
  addRunDependency('settings');
  FS.syncfs(true, function (error) {
    if (error) console.warn('settings: cannot read the browser storage (' + error + '); starting from defaults');
    var local = wallclashLocalStorage();
    var copy = local && local.getItem(wallclashSettingsKey);
    if (copy !== null && copy !== undefined) FS.writeFile(wallclashSettingsFile, copy);
    removeRunDependency('settings');
  });
});

// Saves to IndexedDB run one after another; one asked for while another runs is done after it, so the last
// write lands.
Module.wallclashSyncStorage = (function () {
  var running = false, again = false, warned = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('settings: cannot write the browser storage (' + error + ')');
      running = false;
      if (again) run();
    });
  }
  return function () {
    var local = wallclashLocalStorage();
    try {
      if (local) local.setItem(wallclashSettingsKey, FS.readFile(wallclashSettingsFile, { encoding: 'utf8' }));
    } catch (e) {
      if (!warned) console.warn('settings: cannot write localStorage (' + e + '); IndexedDB only');
      warned = true;
    }
    if (running) again = true; else run();
  };
})();
