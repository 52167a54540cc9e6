// Sound in the page (a --pre-js of the build). SDL's emscripten audio makes the AudioContext when the game
// opens its sound device, and browsers keep a context made before any gesture suspended. SDL resumes it once, on
// the first keydown, mousedown or touchstart; a phone's first touchstart is not a gesture to every browser, so
// the context is also resumed at every later gesture until it runs.
(function () {
  function resumeSound() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume().catch(function () {});
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });
})();
