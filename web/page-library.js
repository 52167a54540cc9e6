// The page's own versions of emscripten library functions (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL sizes the drawing buffer as the canvas's CSS size times this ratio. A phone's full ratio (3 and more)
  // costs a third of the frame rate for a picture nobody sees the difference in: the page caps it at 2, or at
  // index.html?pixel-ratio=N (web/shell.html).
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, Module['wallclashMaxPixelRatio'] || 2);
  },
});
