// The page around the game: its buttons, the replay file to watch, the
// replay and the animated picture to save, the help, what it says over the
// picture, and the line that says what is going on.

(function () {
  const canvas = document.getElementById('game');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const fullScreenHint = document.getElementById('fullscreen-hint');
  const ask = document.getElementById('ask');
  const help = document.getElementById('help');
  const replayFile = document.getElementById('replay-file');
  const padsLine = document.getElementById('pads');
  const SETTINGS_HEIGHT = 400;

  let game = null;
  // What is going on: 'loading', 'failed', 'play', 'replay', 'ended' (the
  // program ended) or 'replay-ended'.
  let phase = 'loading';
  let failure = '';
  let watching = '';
  let replayEnd = '';
  // A passing remark (a replay that cannot be played), shown until the next
  // thing happens.
  let remark = '';
  let pictureHeight = 0;
  let gameEnds = 0;
  let startedAt = new Date();
  let windowFocused = true;
  let asking = false;

  function keyboardWithGame() {
    return windowFocused && document.activeElement === canvas;
  }

  function statusText() {
    switch (phase) {
      case 'loading':
        return 'Loading…';
      case 'failed':
        return failure;
      case 'play':
        return pictureHeight === SETTINGS_HEIGHT
          ? 'The settings screen: ↑ ↓ choose a row, ← → change it, Enter starts a game, Esc ends the program.'
          : 'Playing: Esc ends the game.';
      case 'replay':
        return 'Watching the replay ' + watching + '…';
      case 'ended':
        return 'The program has ended. Enter or New game starts it again.';
      case 'replay-ended':
        return 'The replay ' + watching + ' has ended' + replayEnd + '. Enter or New game starts a game.';
      default:
        return '';
    }
  }

  // The status line and what the page says over the picture, from the state.
  function update() {
    const away = game !== null && !keyboardWithGame() && !asking && help.hidden;
    const lines = [];
    if (phase === 'ended') lines.push('The program has ended.', 'Press Enter, or click New game, to start it again.');
    if (phase === 'replay-ended') lines.push('The replay has ended.', 'Press Enter, or click New game, to start a game.');
    if (away) lines.push('The keyboard is away from the game.', 'Click the picture to give it back.');
    notice.replaceChildren(...lines.map((line) => Object.assign(document.createElement('p'), { textContent: line })));
    notice.hidden = lines.length === 0 || asking;
    let text = remark || statusText();
    if (away && (phase === 'play' || phase === 'replay')) text += ' The keyboard is away from the game: click the picture to give it back.';
    status.textContent = text;
  }

  function giveKeyboardBack() {
    canvas.focus();
    update();
  }

  function play() {
    remark = '';
    canvas.focus();
    game.play();
  }

  // Whether a new game would throw away something played: a game going on,
  // or the games played since the page started this one.
  function somethingToLose() {
    return phase === 'play' && (pictureHeight !== SETTINGS_HEIGHT || gameEnds > 0);
  }

  function askFirst(question, then) {
    asking = true;
    game.standStill(true);
    document.getElementById('ask-text').textContent = question;
    ask.hidden = false;
    update();
    document.getElementById('ask-no').focus();
    const answer = (yes) => {
      asking = false;
      ask.hidden = true;
      ask.onclick = null;
      ask.onkeydown = null;
      game.standStill(false);
      canvas.focus();
      if (yes) then();
      update();
    };
    ask.onclick = (event) => {
      if (event.target.id === 'ask-yes') answer(true);
      if (event.target.id === 'ask-no') answer(false);
    };
    ask.onkeydown = (event) => {
      if (event.code === 'Escape') answer(false);
    };
  }

  function newGame() {
    if (!somethingToLose()) {
      play();
      return;
    }
    askFirst(pictureHeight !== SETTINGS_HEIGHT
      ? 'A game is going on. Throw it away and start the program again?'
      : 'Start the program again? The results and the replay of the games played since it started are thrown away.',
    play);
  }

  function watch(script, name) {
    const problem = game.replayProblem(script, name);
    if (problem) {
      // The game going on goes on.
      remark = name + ' cannot be played: ' + problem + '.';
      canvas.focus();
      update();
      return;
    }
    remark = '';
    watching = name;
    canvas.focus();
    game.replay(script, name);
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

  // A save's name: the date and time the run started, as kiemura-2025-06-01-14.05.33.
  function savedName(extension) {
    const two = (n) => String(n).padStart(2, '0');
    const d = startedAt;
    return `kiemura-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-` +
      `${two(d.getHours())}.${two(d.getMinutes())}.${two(d.getSeconds())}.${extension}`;
  }

  function saveReplay() {
    game.snapshot(false).then((answer) => {
      download(new Blob([answer.replay], { type: 'text/plain' }), savedName('txt'));
    });
  }

  // What was played since the page started the game, as the replay has it,
  // made into an animated GIF in the page.
  function saveAnimatedPicture() {
    game.snapshot(false).then((answer) => {
      try {
        download(new Blob([game.gifOfReplay(answer.replay)], { type: 'image/gif' }), savedName('gif'));
      } catch (error) {
        remark = 'Cannot make the animated picture: ' + error.message;
        update();
      }
    });
  }

  function openHelp() {
    help.hidden = false;
    if (game) game.standStill(true);
    help.scrollTop = 0;
    // The help opens at its top; Esc or the button at its end closes it.
    document.getElementById('help-close').focus({ preventScroll: true });
  }

  function closeHelp() {
    help.hidden = true;
    if (game) game.standStill(false);
    giveKeyboardBack();
  }

  // Full screen keeps Esc for the game where the browser lets a page lock
  // it (holding Esc still leaves full screen there); F11 leaves it too.
  function onFullScreenChange() {
    const full = document.fullscreenElement === screen;
    if (full && navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(['Escape']).catch(() => {});
    } else if (!full && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
    fullScreenHint.hidden = !full;
    if (full) setTimeout(() => { fullScreenHint.hidden = true; }, 4000);
  }

  function loaded(module) {
    game = module.kiemura;
    game.attach(canvas, screen);
    game.on('run-started', (run) => {
      startedAt = run.startedAt;
      gameEnds = 0;
      phase = game.running() === 'play' ? 'play' : 'replay';
      watching = run.name;
      update();
    });
    game.on('run-ended', (result) => {
      // Another run was asked for: it says what it is when it starts.
      if (result.outcome === 'stopped') return;
      if (result.outcome === 'error') {
        remark = result.name + ' cannot be played: ' + result.message + '.';
        replayEnd = '';
        phase = 'replay-ended';
      } else if (result.kind === 1) {
        phase = 'ended';
      } else {
        replayEnd = /^program ended/.test(result.message)
          ? ' with its program (Esc on the settings screen)'
          : ' where it stops';
        phase = 'replay-ended';
      }
      update();
    });
    game.on('game-ended', () => {
      gameEnds += 1;
    });
    game.on('pads', showPads);
    game.on('picture', (height) => {
      if (height === pictureHeight) return;
      pictureHeight = height;
      remark = '';
      update();
    });
    document.getElementById('fullscreen').addEventListener('click', () => {
      game.toggleFullScreen();
      canvas.focus();
    });
    document.addEventListener('fullscreenchange', onFullScreenChange);
    document.getElementById('new-game').addEventListener('click', newGame);
    document.getElementById('watch-replay').addEventListener('click', () => replayFile.click());
    document.getElementById('save-replay').addEventListener('click', saveReplay);
    document.getElementById('save-gif').addEventListener('click', saveAnimatedPicture);
    replayFile.addEventListener('change', () => {
      const file = replayFile.files[0];
      replayFile.value = '';
      if (file) file.text().then((text) => watch(text, file.name));
    });
    canvas.addEventListener('keydown', (event) => {
      const over = phase === 'ended' || phase === 'replay-ended';
      if (over && (event.code === 'Enter' || event.code === 'NumpadEnter') && !event.repeat) play();
    });
    play();
    return game;
  }

  // The line that says which gamepad plays for which player.
  function showPads(playing) {
    const named = (pad) => (pad.name ? '“' + pad.name + '”' : 'number ' + (pad.index + 1));
    padsLine.textContent = playing
      .map((pad, i) => (i === 0 ? 'Gamepad ' : 'gamepad ') + named(pad) + ' plays for player ' + pad.player)
      .join('; ') + (playing.length ? '.' : '');
    padsLine.hidden = playing.length === 0;
  }

  // Why the game cannot start, in words.
  function cannotStart(error) {
    phase = 'failed';
    if (typeof WebAssembly !== 'object') {
      failure = 'The game cannot start: this browser does not run WebAssembly. Try a current browser.';
    } else if (typeof createKiemura !== 'function') {
      failure = 'The game cannot start: its program (kiemura.js) did not load. Reload the page to try again.';
    } else {
      failure = 'The game cannot start: its WebAssembly (kiemura.wasm) did not load or run. ' +
        'Reload the page to try again, or try a current browser.';
    }
    console.warn('Kiemura cannot start:', error);
    update();
  }

  // A click anywhere on the game's area keeps the keyboard with the game;
  // the buttons still work, without taking it.
  document.querySelector('main').addEventListener('mousedown', (event) => {
    if (asking || !game) return;
    event.preventDefault();
    giveKeyboardBack();
  });
  canvas.addEventListener('focus', update);
  canvas.addEventListener('blur', update);
  window.addEventListener('focus', () => {
    windowFocused = true;
    update();
  });
  window.addEventListener('blur', () => {
    windowFocused = false;
    update();
  });
  document.getElementById('help-open').addEventListener('click', openHelp);
  document.getElementById('help-close').addEventListener('click', closeHelp);
  help.addEventListener('keydown', (event) => {
    if (event.code === 'Escape') closeHelp();
  });
  const touchOnly = matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  document.getElementById('touch-only').hidden = !touchOnly;

  const ready = typeof createKiemura === 'function'
    ? createKiemura().then(loaded)
    : Promise.reject(new Error('kiemura.js did not load'));
  ready.catch(cannotStart);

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
