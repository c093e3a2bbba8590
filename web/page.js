// The page around the game: its buttons, the replay file to watch, the
// replay and the animated picture to save, and the line that says what is
// going on.

(function () {
  const canvas = document.getElementById('game');
  const status = document.getElementById('status');
  const replayFile = document.getElementById('replay-file');
  let game = null;
  let idle = false;

  function say(text) {
    status.textContent = text;
  }

  function play() {
    idle = false;
    canvas.focus();
    game.play().then((result) => {
      if (result.outcome === 'ended') {
        idle = true;
        say('The game has ended. Enter or New game starts it again.');
      }
    });
  }

  function watch(script, name) {
    idle = false;
    canvas.focus();
    say('Watching ' + name + '…');
    game.replay(script, name).then((result) => {
      if (result.outcome === 'stopped') return;
      idle = true;
      say(result.outcome === 'error' ? 'Cannot play ' + result.message : 'The replay has ended: ' + result.message +
        '. Enter or New game starts a game.');
    });
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    canvas.focus();
  }

  function saveReplay() {
    game.snapshot(false).then((answer) => {
      download(new Blob([answer.replay], { type: 'text/plain' }), 'kiemura-replay.txt');
    });
  }

  // What was played since the page started the game, as the replay has it,
  // made into an animated GIF in the page.
  function saveAnimatedPicture() {
    game.snapshot(false).then((answer) => {
      try {
        download(new Blob([game.gifOfReplay(answer.replay)], { type: 'image/gif' }), 'kiemura.gif');
      } catch (error) {
        say('Cannot make the animated picture: ' + error.message);
      }
    });
  }

  const ready = createKiemura().then((module) => {
    game = module.kiemura;
    game.attach(canvas, document.getElementById('screen'));
    game.on('run-started', () => {
      if (game.running() === 'play') say('Playing.');
    });
    document.getElementById('fullscreen').addEventListener('click', () => {
      game.toggleFullScreen();
      canvas.focus();
    });
    document.getElementById('new-game').addEventListener('click', play);
    document.getElementById('save-replay').addEventListener('click', saveReplay);
    document.getElementById('save-gif').addEventListener('click', saveAnimatedPicture);
    replayFile.addEventListener('change', () => {
      const file = replayFile.files[0];
      replayFile.value = '';
      if (file) file.text().then((text) => watch(text, file.name));
    });
    canvas.addEventListener('keydown', (event) => {
      if (idle && (event.code === 'Enter' || event.code === 'NumpadEnter') && !event.repeat) play();
    });
    canvas.addEventListener('mousedown', () => canvas.focus());
    play();
    return game;
  });
  ready.catch((error) => say('The game cannot start: ' + error));

  // The browser host's test hook, for the end-to-end tests.
  window.kiemuraTest = {
    ready: ready.then(() => true),
    runFast: (script, name) => ready.then((g) => g.testHook.runFast(script, name)),
    snapshot: () => ready.then((g) => g.testHook.snapshot()),
    state: () => (game ? game.testHook.state() : null),
    gameEnds: () => (game ? game.testHook.gameEnds() : []),
    lastRun: () => (game ? game.testHook.lastRun() : null),
  };
})();
