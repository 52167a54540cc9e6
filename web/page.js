// The page's side of the platform seam (a --pre-js of the build; src/host/app/platform_web.cpp calls these).

// Fullscreen of the whole page (its layout keeps the portrait column on a wide screen). Browsers grant it only
// within a moment of the player's tap or key: a request outside one waits for the next tap or key instead of
// failing, as after a reload with fullscreen stored ON.
Module.wallclashFullscreen = (function () {
  var page = document.documentElement;
  var asked = false, waiting = false, requesting = false, refused = false;
  var current = function () { return document.fullscreenElement || document.webkitFullscreenElement || null; };
  var gestureNow = function () { return navigator.userActivation ? navigator.userActivation.isActive : true; };
  function request(inGesture) {
    waiting = false;
    var ask = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!ask) {
      refused = true;  // a phone browser without fullscreen for pages (iPhone Safari)
      return;
    }
    requesting = true;
    var done = function () { requesting = false; };
    var failed = function (error) {
      requesting = false;
      if (inGesture) {
        refused = true;
        console.warn('fullscreen: the browser refused (' + error + ')');
      } else {
        waiting = true;  // try again at the next gesture
      }
    };
    try {
      var result = ask.call(page, { navigationUI: 'hide' });
      if (result && result.then) result.then(done, failed); else done();
    } catch (error) {
      failed(error);
    }
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () { if (asked && waiting && !requesting) request(true); }, true);
  });
  return function (wanted) {
    wanted = !!wanted;
    if (wanted !== asked) {
      asked = wanted;
      refused = false;
      if (wanted) {
        if (!current()) {
          if (gestureNow()) request(false); else waiting = true;
        }
      } else {
        waiting = false;
        var leave = document.exitFullscreen || document.webkitExitFullscreen;
        if (current() && leave) {
          var result = leave.call(document);
          if (result && result.catch) result.catch(function () {});
        }
      }
    }
    if (!asked || refused) return 0;
    return current() || waiting || requesting ? 1 : 0;
  };
})();

// Touch or keys: the on-screen hints name what the player has.
Module.wallclashTouchInput = function () {
  return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
};
