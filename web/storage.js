// Runs before the program starts (linked with --pre-js): mounts the settings folder from the browser's
// IndexedDB and holds the start until its files are read, so the saved level number is there from the first
// frame. src/host/app/platform_web.cpp names the same folder and asks for a sync after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/settings');
  FS.mount(IDBFS, {}, '/settings');
  addRunDependency('settings');
  FS.syncfs(true, function (error) {
    if (error) console.warn('settings: cannot read the browser storage (' + error + '); starting from defaults');
    removeRunDependency('settings');
  });
});

// Saves run one after another; one asked for while another runs is done after it, so the last write lands.
Module.wallclashSyncStorage = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('settings: cannot write the browser storage (' + error + ')');
      running = false;
      if (again) run();
    });
  }
  return function () { if (running) again = true; else run(); };
})();
