// The ActionScript 3 movie of the player test, compiled with Debian's haxe:
// it loads the file that its parameter "file" names with URLLoader as text,
// reports the text, and whether URLVariables takes it with and without its
// leading "&".

import flash.events.Event;
import flash.net.URLLoader;
import flash.net.URLRequest;
import flash.net.URLVariables;

class As3Reader {
  static function main() {
    var file:String = flash.Lib.current.loaderInfo.parameters.file;
    var loader = new URLLoader();
    loader.addEventListener(Event.COMPLETE, function(_) {
      var text:String = loader.data;
      flash.Lib.fscommand("text", text);
      try {
        new URLVariables(text);
        flash.Lib.fscommand("urlvariables", "accepted");
      } catch (error:flash.errors.Error) {
        // A native catch: Haxe's own exception wrapping needs stack traces
        // that the player does not give.
        flash.Lib.fscommand("urlvariables", "refused: Error #" + error.errorID + " " + error.message);
      }
      // The same without the leading "&", to show what URLVariables refuses.
      try {
        new URLVariables(text.substr(1));
        flash.Lib.fscommand("without_first", "accepted");
      } catch (error:flash.errors.Error) {
        flash.Lib.fscommand("without_first", "refused: Error #" + error.errorID);
      }
      flash.Lib.fscommand("done", "");
    });
    loader.load(new URLRequest(file));
  }
}
